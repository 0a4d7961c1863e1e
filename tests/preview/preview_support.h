// What the preview's tests share: the reporters' lines caught in a stream.
#pragma once

#include <stdio.h>

#include <string>

#include "preview/call_report.h"

// Sends the reporters' lines into a temporary file for its lifetime, and
// standard output back afterwards.
class caught_reports {
public:
    caught_reports() : stream_(tmpfile()) { set_report_stream(stream_); }
    ~caught_reports() {
        set_report_stream(nullptr);
        if (stream_)
            fclose(stream_);
    }
    caught_reports(const caught_reports&) = delete;
    caught_reports& operator=(const caught_reports&) = delete;

    // Everything written so far.
    std::string text() const {
        std::string all;
        if (!stream_)
            return all;
        fflush(stream_);
        rewind(stream_);
        int c;
        while ((c = getc(stream_)) != EOF)
            all += static_cast<char>(c);
        // Writing after reading needs a seek in between.
        fseek(stream_, 0, SEEK_END);
        return all;
    }

private:
    FILE* stream_;
};
