// The score server's HTTP transport on libmicrohttpd: two epoll threads read
// and write the connections, a small pool of workers runs the handler, and
// the limits that keep slow or greedy clients from starving the others live
// here: a deadline for a request's head and for its body however slowly it
// trickles, connections per address and in all, header bytes and lines, and
// the body size whatever its framing (chunked included). Requests and answers
// are plain structs of ours, so the handlers know nothing of the library.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

// One uploaded part of a multipart/form-data body.
struct form_part {
    std::string name;
    std::string filename;
    std::string content;
};

struct http_request {
    std::string method;
    // The path, percent-decoded.
    std::string path;
    // The part of the target after "?", still percent-encoded.
    std::string query;
    std::vector<std::pair<std::string, std::string>> headers;
    // The client's address: the peer's, or the one a trusted proxy named.
    std::string remote_addr;
    // The body as received (empty for multipart bodies, see `parts`).
    std::string body;
    std::vector<form_part> parts;

    // The first header of that name (any case), or "".
    std::string header(const std::string& name) const;
    // The form part called `name`, or null.
    const form_part* part(const std::string& name) const;
};

struct http_response {
    int status = 200;
    std::string content_type = "text/plain; charset=utf-8";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    // A file to send as the body instead of `body` (-1: none), `file_size`
    // bytes from its start. The transport owns the descriptor once the
    // handler returns and closes it after sending, so a large file is sent
    // from the kernel's cache as the client takes it, never held in memory.
    int file_fd = -1;
    uint64_t file_size = 0;

    // Adds a header line to the answer.
    void set_header(const std::string& name, const std::string& value);
    // The first header of that name (exact case), or "".
    std::string header(const std::string& name) const;
    // Closes `file_fd`, if any, and forgets it.
    void close_file();
};

// What the transport lets one client take.
struct transport_limits {
    // Largest body, in bytes, counted as it arrives.
    size_t max_body_bytes = 1024 * 1024;
    // Most header lines a request may carry.
    size_t max_headers = 64;
    // Header bytes a connection may hold at once (request line included).
    // Past 32 KiB the library maps each connection's memory on its own, so
    // it goes back to the system when the connection closes.
    size_t max_head_bytes = 40 * 1024;
    // Open connections from one address, and in all.
    int per_address = 16;
    int max_connections = 512;
    // From connect (or the end of the previous answer) to the end of the
    // head, and from there to the end of the body, in milliseconds.
    int head_ms = 5000;
    int body_ms = 30000;
    // Handler threads; a slow handler (a replay's verification) holds one.
    int workers = 4;
    // Peer address of a proxy whose X-Real-IP names the client; "" trusts
    // none. Its connections count only towards `max_connections`.
    std::string trusted_proxy;
};

// The code that answers complete requests; called on a worker thread.
class http_handler {
public:
    virtual ~http_handler() = default;
    // Fills `response` for `request`.
    virtual void handle(const http_request& request, http_response& response) = 0;
    // The answer to a request the transport refused itself (413, 431), so
    // that it can carry the server's own page.
    virtual void refused(const http_request& request, int status, http_response& response) = 0;
    // Called once per answered request with its final status (for the log).
    virtual void answered(const http_request& request, int status) = 0;
};

class http_transport {
public:
    http_transport(const transport_limits& limits, http_handler& handler);
    ~http_transport();
    http_transport(const http_transport&) = delete;
    http_transport& operator=(const http_transport&) = delete;

    // Binds and listens on `host`:`port` (0: any free port), never sharing the
    // port with another listener. False with the reason in one line.
    bool bind(const std::string& host, int port, std::string& error);
    // The bound port.
    int port() const { return port_; }
    // Serves until stop(); returns once the requests under way are answered.
    void run();
    // Asks run() to finish; safe from any thread (not a signal handler), also
    // before run() has started.
    void stop();

    struct state;

private:
    std::unique_ptr<state> state_;
    int listen_fd_ = -1;
    int port_ = 0;
};
