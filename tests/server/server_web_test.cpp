// The game's browser build as the hall of fame serves it, over loopback
// (server_http_fixture.h) with a small folder of stand-in files: types,
// the content policy, revalidation and 304, the precompressed copies, names
// and links that must not lead out of the folder, /play and /watch/<id>,
// and the pages' links with and without a build.
#include <dirent.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include "server/web_files.h"
#include "server_http_fixture.h"

namespace {

// Every refusal carries this policy, even a refusal of a build path, and so do the score pages. It
// allows no script at all.
const char* const score_policy = "default-src 'none'; style-src 'unsafe-inline'; img-src 'self'";
// Every file served from the build folder carries this policy, and so do /play and /watch/<id>.
// Unlike the score policy, it lets same-origin scripts run and WebAssembly compile.
const char* const build_policy =
    "default-src 'none'; script-src 'self' 'wasm-unsafe-eval'; "
    "connect-src 'self'; img-src 'self'; style-src 'self'; "
    "media-src 'self'";

// One raw exchange, so the path goes out byte for byte as written.
struct raw_reply {
    // Stays 0 when the connection cannot be made, because get() returns early, so any status check
    // then fails.
    int status = 0;
    // Everything before the blank line, including the status line.
    std::string head;
    std::string body;

    // The value of header `name` (any case), or "" when absent.
    std::string header(const std::string& name) const {
        // Only a lowered copy is searched, so the returned value keeps its case. The two strings
        // have equal length, so an offset found in one is valid in the other.
        std::string lowered = head;
        // The leading CRLF anchors the match to the start of a header line. The trailing colon
        // ends the name. So asking for Content-Type never hits X-Content-Type-Options, and the
        // status line, which has no CRLF before it, is never read as a header.
        std::string wanted = "\r\n" + name + ":";
        for (char& c : lowered)
            c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
        for (char& c : wanted)
            c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
        const size_t at = lowered.find(wanted);
        if (at == std::string::npos)
            return "";
        // Skips the spaces after the colon, so the value starts at its first other character.
        const size_t start = head.find_first_not_of(' ', at + wanted.size());
        // The last header has no CRLF after it, because head was cut before the blank line. find
        // then gives npos, and substr takes the rest of head.
        return head.substr(start, head.find("\r\n", start) - start);
    }
};

// The descriptors this process holds (the server runs in it).
int open_descriptors() {
    int count = 0;
    // Each entry here is one open descriptor. The count also takes in "." and "..", and the
    // descriptor opendir holds itself, but every count compared is taken the same way, so these
    // cancel.
    DIR* folder = opendir("/proc/self/fd");
    // Without /proc both counts are -1, so the loop below ends at once.
    if (!folder)
        return -1;
    while (readdir(folder))
        ++count;
    closedir(folder);
    return count;
}

// Waits (up to 5 s) for the process to hold no more descriptors than
// `before`: every file an answer opened has been closed.
void expect_descriptors_back_to(int before) {
    const long long limit = steady_ms() + 5000;
    // The server may close a file only after the client has already read the answer, so the count
    // is polled every 20 ms rather than checked once.
    while (open_descriptors() > before && steady_ms() < limit)
        usleep(20 * 1000);
    EXPECT_LE(open_descriptors(), before);
}

class server_web_test : public server_http_test {
protected:
    void SetUp() override {
        // The base SetUp runs first; it makes dir_ and settings_, which everything below uses.
        server_http_test::SetUp();
        // The folder sits inside the case's scratch folder, so secret.txt in dir_ is exactly one
        // level outside it.
        web_ = dir_ + "/web";
        ASSERT_EQ(mkdir(web_.c_str(), 0755), 0);
        // Each name exercises one rule. There are served types, an unknown extension, a gzip copy
        // beside its file, capitals, a hidden name, and a .gz with no plain file.
        const std::pair<const char*, const char*> files[] = {
            {"play.html", "<p>the game</p>"},
            {"watch.html", "<p>the watcher</p>"},
            {"vexalon.js", "var game = 1;"},
            {"vexalon.js.gz", "packed script"},
            {"vexalon.wasm", "\0asm-module"},
            {"vexalon.data", "packed data"},
            {"page.css", "p{}"},
            {"pic.png", "PNG picture"},
            {"best.vxr", "a replay"},
            {"notes.txt", "plain notes"},
            {"Upper.js", "capitals"},
            {".hidden", "hidden"},
            {"ghost.js.gz", "no plain file"},
        };
        for (const auto& file : files)
            ASSERT_TRUE(write_text_file(web_ + "/" + file.first, file.second));
        // The loop's copy stops at the leading zero byte and leaves the file empty. This line
        // writes all 11 bytes.
        ASSERT_TRUE(write_text_file(web_ + "/vexalon.wasm", std::string("\0asm-module", 11)));
        ASSERT_TRUE(write_text_file(dir_ + "/secret.txt", "outside the folder"));
        // The link is resolved from the folder, so it points at dir_/secret.txt, outside the
        // build.
        ASSERT_EQ(symlink("../secret.txt", (web_ + "/outside.txt").c_str()), 0);
        ASSERT_EQ(symlink("vexalon.js", (web_ + "/alias.js").c_str()), 0);
        ASSERT_EQ(mkdir((web_ + "/sub").c_str(), 0755), 0);
        // A FIFO is neither a regular file nor a directory; serving it must be refused rather than
        // blocking on open.
        ASSERT_EQ(mkfifo((web_ + "/pipe").c_str(), 0644), 0);
        std::string error;
        // Runs last, once every file and link exists, and stores the accepted folder in
        // settings_.web_dir. A case that clears it before start() runs without a build.
        ASSERT_TRUE(check_web_dir(web_, settings_.web_dir, error)) << error;
    }

    raw_reply get(const std::string& path, const std::string& headers = "",
                  const std::string& method = "GET") {
        raw_reply reply;
        const int fd = connect_from("127.0.0.1", server_->port());
        if (fd < 0)
            return reply;
        // A raw socket sends the path unnormalised, so percent-encoded dots and double slashes
        // reach the server as written. Connection: close makes the server end the exchange, so
        // read_reply gets the whole answer.
        send_all(fd, method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + headers +
                         "Connection: close\r\n\r\n");
        const std::string bytes = read_reply(fd, 5000);
        close(fd);
        reply.status = reply_status(bytes);
        // If no blank line arrived, head is the whole reply and body stays empty.
        const size_t end = bytes.find("\r\n\r\n");
        reply.head = bytes.substr(0, end);
        if (end != std::string::npos)
            reply.body = bytes.substr(end + 4);
        return reply;
    }

    // A best game's entry confirmed by its replay, and an entry without one.
    // The answer to the replay links the watch page when there is a build.
    void confirmed_and_plain(int64_t& confirmed, int64_t& plain) {
        // On each case's fresh store, Ann's entry gets id 1 and Bob's id 2. The fixed values below
        // rely on this.
        ASSERT_EQ(submit("Ann", 900, "", 1)->status, 200);
        ASSERT_EQ(submit("Bob", 500, "", 2)->status, 200);
        // The replay proves Ann's 900 with rand 1, so only her entry becomes confirmed.
        httplib::Result sent = post_replay("", best_game("Ann", 900, 1));
        ASSERT_TRUE(sent);
        ASSERT_EQ(sent->status, 200) << sent->body;
        confirmed = 1;
        plain = 2;
        EXPECT_TRUE(contains(sent->body, "<a href=\"/replay/1\">Download the replay</a>"))
            << sent->body;
        // The watch link must appear exactly when a build folder is set, so the same helper checks
        // both cases.
        EXPECT_EQ(contains(sent->body,
                           "<a href=\"/replay/1\">Download the replay</a> &middot; "
                           "<a class=\"watch\" href=\"/watch/1\">Watch it in the "
                           "page</a>"),
                  !settings_.web_dir.empty())
            << sent->body;
    }

    std::string web_;
};

TEST_F(server_web_test, files_go_out_with_their_types_and_nothing_outside_the_folder_does) {
    start();
    // Taken after start(), so the server's listening descriptors are part of the baseline.
    const int open_before = open_descriptors();
    struct row {
        const char* path;
        int status;
        const char* type;
        std::string body;
    };
    // Percent-encoded dots and slashes are refused just like raw ones, and so is an encoded zero
    // byte. A directory, a FIFO, a link leading out, capitals, a hidden name and a .gz with no
    // plain file are all refused. notes.txt has no known type, so it goes out as octet-stream.
    const row rows[] = {
        {"/play", 200, "text/html; charset=utf-8", "<p>the game</p>"},
        {"/web/play.html", 200, "text/html; charset=utf-8", "<p>the game</p>"},
        {"/web/watch.html", 200, "text/html; charset=utf-8", "<p>the watcher</p>"},
        {"/web/vexalon.js", 200, "text/javascript", "var game = 1;"},
        {"/web/vexalon.wasm", 200, "application/wasm", std::string("\0asm-module", 11)},
        {"/web/vexalon.data", 200, "application/octet-stream", "packed data"},
        {"/web/page.css", 200, "text/css", "p{}"},
        {"/web/pic.png", 200, "image/png", "PNG picture"},
        {"/web/best.vxr", 200, "application/x-vexalon-replay", "a replay"},
        {"/web/notes.txt", 200, "application/octet-stream", "plain notes"},
        {"/web/vexalon.js.gz", 200, "application/octet-stream", "packed script"},
        // A link that stays inside the folder is its target.
        {"/web/alias.js", 200, "text/javascript", "var game = 1;"},
        {"/web/../secret.txt", 404, "", ""},
        {"/web/%2e%2e/secret.txt", 404, "", ""},
        {"/web/%2E%2E%2Fsecret.txt", 404, "", ""},
        {"/web/..", 404, "", ""},
        {"/web/%2e%2e", 404, "", ""},
        {"/web/.hidden", 404, "", ""},
        {"/web/%2ehidden", 404, "", ""},
        {"/web/outside.txt", 404, "", ""},
        {"/web/sub", 404, "", ""},
        {"/web/pipe", 404, "", ""},
        {"/web/Upper.js", 404, "", ""},
        {"/web/missing.js", 404, "", ""},
        {"/web/ghost.js", 404, "", ""},
        {"/web/", 404, "", ""},
        {"/web", 404, "", ""},
        {"/web/vexalon.js%00.png", 404, "", ""},
        {"/web//etc/passwd", 404, "", ""},
        {"/web/sub/x", 404, "", ""},
    };
    for (const row& r : rows) {
        const raw_reply reply = get(r.path);
        // ASSERT stops at the first wrong status, so the header checks below never report on a
        // reply of the wrong kind.
        ASSERT_EQ(reply.status, r.status) << r.path << "\n" << reply.head;
        if (r.status == 200) {
            EXPECT_EQ(reply.header("Content-Type"), r.type) << r.path;
            EXPECT_EQ(reply.body, r.body) << r.path;
            EXPECT_EQ(reply.header("Content-Security-Policy"), build_policy) << r.path;
            EXPECT_EQ(reply.header("X-Content-Type-Options"), "nosniff") << r.path;
            EXPECT_EQ(reply.header("Cache-Control"), "no-cache") << r.path;
            // A .gz file asked for by its own name is plain bytes, not an encoded body.
            EXPECT_EQ(reply.header("Content-Encoding"), "") << r.path;
        } else {
            // The server's own page, under its own policy, and never a byte
            // of the file outside.
            EXPECT_TRUE(contains(reply.body, "<h1>Request refused</h1>")) << r.path;
            EXPECT_EQ(reply.header("Content-Security-Policy"), score_policy) << r.path;
            // A refusal of outside.txt or of ../secret.txt must never echo the outside file's
            // text.
            EXPECT_FALSE(contains(reply.body, "outside the folder")) << r.path;
        }
    }
    // HEAD: the same headers and length, no body.
    const raw_reply head = get("/web/vexalon.data", "", "HEAD");
    EXPECT_EQ(head.status, 200);
    // 11 is the length of "packed data". HEAD reports it even though no body follows.
    EXPECT_EQ(head.header("Content-Length"), "11");
    EXPECT_EQ(head.header("Content-Type"), "application/octet-stream");
    EXPECT_EQ(head.body, "");
    // Only reading methods are answered; a POST to a build file gets 405.
    EXPECT_EQ(get("/web/vexalon.js", "", "POST").status, 405);
    // Every answer above opened a file or tried to, and each descriptor must be released again.
    expect_descriptors_back_to(open_before);
}

TEST_F(server_web_test, a_current_copy_is_answered_304_and_a_changed_file_is_sent_again) {
    start();
    const int open_before = open_descriptors();
    const raw_reply first = get("/web/vexalon.wasm");
    ASSERT_EQ(first.status, 200);
    const std::string etag = first.header("ETag");
    const std::string modified = first.header("Last-Modified");
    // The tag must be a quoted strong tag, since the rows below build W/ and list forms from it.
    ASSERT_EQ(etag.front(), '"') << etag;
    ASSERT_EQ(etag.back(), '"') << etag;
    ASSERT_TRUE(contains(modified, " GMT")) << modified;
    EXPECT_EQ(first.header("Vary"), "Accept-Encoding");
    // The same unchanged file gives the same tag each time, and a different file gives a different
    // one.
    EXPECT_EQ(get("/web/vexalon.wasm").header("ETag"), etag) << "the same file, the same tag";
    EXPECT_NE(get("/web/vexalon.data").header("ETag"), etag);
    struct row {
        std::string headers;
        int status;
    };
    // A weak prefix, a list entry or * matches the tag. An equal date counts as unmodified, and an
    // older one does not. When both headers come, If-None-Match alone decides.
    const row rows[] = {
        {"If-None-Match: " + etag + "\r\n", 304},
        {"If-None-Match: W/" + etag + "\r\n", 304},
        {"If-None-Match: \"other\", " + etag + "\r\n", 304},
        {"If-None-Match: *\r\n", 304},
        {"If-None-Match: \"other\"\r\n", 200},
        {"If-Modified-Since: " + modified + "\r\n", 304},
        {"If-Modified-Since: Mon, 01 Jan 2001 00:00:00 GMT\r\n", 200},
        // The tag decides when there is one.
        {"If-None-Match: \"other\"\r\nIf-Modified-Since: " + modified + "\r\n", 200},
        {"", 200},
    };
    for (const row& r : rows) {
        const raw_reply reply = get("/web/vexalon.wasm", r.headers);
        EXPECT_EQ(reply.status, r.status) << r.headers;
        // A 304 still carries the tag and no-cache, so the client keeps revalidating.
        EXPECT_EQ(reply.header("ETag"), etag) << r.headers;
        EXPECT_EQ(reply.header("Cache-Control"), "no-cache") << r.headers;
        EXPECT_EQ(reply.body, r.status == 304 ? "" : std::string("\0asm-module", 11)) << r.headers;
    }
    // The pages revalidate the same way.
    const raw_reply play = get("/play");
    // The tag of the previous answer to /play is sent back; a 304 shows /play revalidates like the
    // files.
    EXPECT_EQ(get("/play", "If-None-Match: " + play.header("ETag") + "\r\n").status, 304);
    // A new build: another tag, and the old one gets the whole file.
    ASSERT_TRUE(write_text_file(web_ + "/vexalon.wasm", "new module!"));
    // Setting a fixed modification time makes the change visible even if the rewrite lands in the
    // same second as the first write.
    struct timeval later[2] = {{1900000000, 0}, {1900000000, 0}};
    ASSERT_EQ(utimes((web_ + "/vexalon.wasm").c_str(), later), 0);
    const raw_reply changed = get("/web/vexalon.wasm", "If-None-Match: " + etag + "\r\n");
    EXPECT_EQ(changed.status, 200);
    EXPECT_EQ(changed.body, "new module!");
    EXPECT_NE(changed.header("ETag"), etag);
    // The time set above, formatted back as an HTTP date.
    EXPECT_EQ(changed.header("Last-Modified"), "Sun, 17 Mar 2030 17:46:40 GMT");
    expect_descriptors_back_to(open_before);
}

TEST_F(server_web_test, the_gzip_copy_goes_to_clients_that_take_it) {
    start();
    const int open_before = open_descriptors();
    struct row {
        const char* path;
        const char* accept;
        bool packed;
    };
    // q=0 in any spelling refuses gzip, and an explicit gzip;q=0 overrides a wildcard. An
    // unreadable q value does not accept. x-gzip and capital letters are accepted.
    const row rows[] = {
        {"/web/vexalon.js", "gzip", true},
        {"/web/vexalon.js", "deflate, gzip;q=0.5", true},
        {"/web/vexalon.js", "br, *", true},
        {"/web/vexalon.js", "x-gzip", true},
        {"/web/vexalon.js", "GZIP ; Q=1.0", true},
        {"/web/vexalon.js", "gzip;q=0", false},
        {"/web/vexalon.js", "gzip;q=0.000", false},
        {"/web/vexalon.js", "*, gzip;q=0", false},
        {"/web/vexalon.js", "*;q=0", false},
        {"/web/vexalon.js", "deflate, br", false},
        {"/web/vexalon.js", "gzip;q=x", false},
        {"/web/vexalon.js", nullptr, false},
        // No copy beside it: the file itself.
        {"/web/vexalon.wasm", "gzip", false},
    };
    // Taken without Accept-Encoding, so it is the plain file's tag, compared against each row.
    const std::string plain_tag = get("/web/vexalon.js").header("ETag");
    for (const row& r : rows) {
        const raw_reply reply =
            get(r.path, r.accept ? std::string("Accept-Encoding: ") + r.accept + "\r\n" : "");
        ASSERT_EQ(reply.status, 200) << r.path << " " << (r.accept ? r.accept : "-");
        EXPECT_EQ(reply.header("Content-Encoding"), r.packed ? "gzip" : "")
            << (r.accept ? r.accept : "-");
        EXPECT_EQ(reply.header("Vary"), "Accept-Encoding");
        if (r.path == std::string("/web/vexalon.js")) {
            EXPECT_EQ(reply.header("Content-Type"), "text/javascript");
            EXPECT_EQ(reply.body, r.packed ? "packed script" : "var game = 1;");
            EXPECT_EQ(reply.header("ETag") == plain_tag, !r.packed) << "one tag per coding";
        }
    }
    // A copy without its plain file serves nothing.
    EXPECT_EQ(get("/web/ghost.js", "Accept-Encoding: gzip\r\n").status, 404);
    // The packed copy's tag revalidates the packed copy only.
    const std::string packed_tag =
        get("/web/vexalon.js", "Accept-Encoding: gzip\r\n").header("ETag");
    EXPECT_EQ(
        get("/web/vexalon.js", "Accept-Encoding: gzip\r\nIf-None-Match: " + packed_tag + "\r\n")
            .status,
        304);
    // Without Accept-Encoding the plain file is chosen, and the packed tag does not match it, so
    // the whole file comes back.
    EXPECT_EQ(get("/web/vexalon.js", "If-None-Match: " + packed_tag + "\r\n").status, 200);
    expect_descriptors_back_to(open_before);
}

TEST_F(server_web_test, watch_plays_only_a_confirmed_entry_and_the_pages_link_to_it) {
    start();
    int64_t confirmed = 0;
    int64_t plain = 0;
    confirmed_and_plain(confirmed, plain);
    // The confirmed entry's id is 1, as confirmed_and_plain set it.
    const raw_reply watch = get("/watch/" + std::to_string(confirmed));
    EXPECT_EQ(watch.status, 200);
    EXPECT_EQ(watch.body, "<p>the watcher</p>");
    EXPECT_EQ(watch.header("Content-Security-Policy"), build_policy);
    EXPECT_EQ(watch.header("Cache-Control"), "no-cache");
    EXPECT_EQ(get("/watch/" + std::to_string(confirmed), "", "HEAD").status, 200);
    // The replay it fetches is there.
    EXPECT_EQ(get("/replay/" + std::to_string(confirmed)).status, 200);
    // An entry without a replay, a missing id, and a non-numeric id are all refused, with the
    // score policy rather than the build's.
    for (const std::string& path :
         {"/watch/" + std::to_string(plain), std::string("/watch/99"), std::string("/watch/x")}) {
        const raw_reply refused = get(path);
        EXPECT_EQ(refused.status, 404) << path;
        EXPECT_EQ(refused.header("Content-Security-Policy"), score_policy) << path;
    }
    EXPECT_TRUE(contains(get("/watch/" + std::to_string(plain)).body, "has no replay")) << plain;

    // The hall of fame, the confirmed list and a search: the game's link,
    // and a watch link beside each confirmed entry's replay only.
    const std::string watch_link = "<a class=\"watch\" href=\"/watch/" + std::to_string(confirmed) +
                                   "\" title=\"watch the game in the page\">watch</a>";
    for (const char* page : {"/", "/confirmed", "/search?name=Ann", "/players"}) {
        const raw_reply reply = get(page);
        ASSERT_EQ(reply.status, 200) << page;
        EXPECT_TRUE(contains(reply.body, "<a href=\"/play\">Play in the browser</a>")) << page;
        // The "replay</a> " prefix checks that the watch link follows the replay link directly.
        EXPECT_TRUE(contains(reply.body, "replay</a> " + watch_link)) << page << reply.body;
        EXPECT_FALSE(contains(reply.body, "/watch/" + std::to_string(plain))) << page;
        // The score pages stay script-free.
        EXPECT_EQ(reply.header("Content-Security-Policy"), score_policy) << page;
        EXPECT_FALSE(contains(reply.body, "<script")) << page;
    }
}

TEST_F(server_web_test, without_a_build_nothing_is_served_and_nothing_links_to_it) {
    // Cleared before start(), so the server starts with no build at all.
    settings_.web_dir.clear();
    start();
    int64_t confirmed = 0;
    int64_t plain = 0;
    confirmed_and_plain(confirmed, plain);
    for (const std::string& path :
         {std::string("/play"), "/watch/" + std::to_string(confirmed),
          std::string("/web/vexalon.js"), std::string("/web/play.html")}) {
        const raw_reply reply = get(path);
        EXPECT_EQ(reply.status, 404) << path;
        EXPECT_TRUE(
            contains(reply.body, "This hall of fame does not serve the game for the browser."))
            << path << reply.body;
        EXPECT_EQ(reply.header("Content-Security-Policy"), score_policy) << path;
    }
    for (const char* page : {"/", "/confirmed"}) {
        const raw_reply reply = get(page);
        ASSERT_EQ(reply.status, 200) << page;
        // Replay links stay; only the build's links disappear.
        EXPECT_TRUE(contains(reply.body, "/replay/" + std::to_string(confirmed))) << page;
        EXPECT_FALSE(contains(reply.body, "href=\"/play\"")) << page;
        EXPECT_FALSE(contains(reply.body, "Play in the browser")) << page;
        EXPECT_FALSE(contains(reply.body, "/watch/")) << page;
    }
}

TEST_F(server_web_test, a_large_file_held_by_slow_clients_keeps_no_one_else_waiting) {
    // 16 MiB, more than the socket buffers hold: the slow clients' answers
    // stay under way while the others are served.
    const size_t size = 16u << 20;
    ASSERT_TRUE(write_text_file(web_ + "/vexalon.data", std::string(size, 'd')));
    start();
    const int open_before = open_descriptors();
    std::vector<int> slow;
    // Six clients from another loopback address send a request without Connection: close. They
    // then read only the start of the answer, so the server's sends to them stay pending.
    for (int i = 0; i < 6; ++i) {
        const int fd = connect_from("127.0.0.2", server_->port());
        ASSERT_GE(fd, 0);
        ASSERT_TRUE(send_all(fd, "GET /web/vexalon.data HTTP/1.1\r\nHost: x\r\n\r\n"));
        slow.push_back(fd);
    }
    // They have their heads, and no more is read from them.
    for (int fd : slow)
        EXPECT_EQ(reply_status(read_reply(fd, 5000, 12)), 200);
    // Each of these must complete within get()'s 5 s timeout while the six transfers are still
    // held.
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(get("/play").body, "<p>the game</p>");
        EXPECT_EQ(get("/").status, 200);
    }
    // And a whole copy arrives, every byte.
    const int fd = connect_from("127.0.0.3", server_->port());
    ASSERT_TRUE(
        send_all(fd, "GET /web/vexalon.data HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n"));
    // A 20 s timeout, and a cap of size plus 4096 bytes so the head fits alongside the body.
    const std::string whole = read_reply(fd, 20000, size + 4096);
    close(fd);
    const size_t end = whole.find("\r\n\r\n");
    ASSERT_NE(end, std::string::npos);
    // The body length after the blank line must equal the file size exactly.
    EXPECT_EQ(whole.size() - end - 4, size);
    // Clients that hang up mid-file: the server closes their connections and
    // the files' descriptors with them.
    for (int held : slow)
        close(held);
    // Closing the held sockets must release both the connections and the open copies of the file.
    expect_descriptors_back_to(open_before);
}

TEST(web_files_test, names_types_codings_tags_and_dates) {
    struct name_row {
        const char* name;
        bool plain;
    };
    // Lowercase letters, digits, '.', '-' and '_' pass. A leading dot, capitals, spaces, '%', '/',
    // '\\' and non-ASCII bytes fail.
    const name_row names[] = {
        {"vexalon.wasm", true}, {"a", true},     {"x-y_z.0", true}, {".hidden", false},
        {"..", false},          {"", false},     {"a/b", false},    {"A.js", false},
        {"a b", false},         {"a%2e", false}, {"a\\b", false},   {"\xc3\xa9", false},
    };
    for (const name_row& r : names)
        EXPECT_EQ(plain_web_name(r.name), r.plain) << r.name;
    // The length 3 is given so the zero byte stays inside the string; a plain literal would end at
    // it.
    EXPECT_FALSE(plain_web_name(std::string("a\0b", 3)));
    // 128 characters is the longest accepted name, and 129 is refused.
    EXPECT_TRUE(plain_web_name(std::string(128, 'a')));
    EXPECT_FALSE(plain_web_name(std::string(129, 'a')));
    EXPECT_STREQ(web_type_of("x.wasm"), "application/wasm");
    // Only the last extension counts, so a .gz name gets the default type.
    EXPECT_STREQ(web_type_of("x.wasm.gz"), "application/octet-stream");
    // A name with no dot has no extension, even if the name itself is "html".
    EXPECT_STREQ(web_type_of("html"), "application/octet-stream");
    EXPECT_TRUE(accepts_gzip("identity, gzip"));
    EXPECT_FALSE(accepts_gzip(""));
    // An explicit gzip;q=0 wins over the wildcard that follows it.
    EXPECT_FALSE(accepts_gzip("gzip;q=0, *"));
    // Spaces around list items are ignored, and tags are compared whole, so "ab" does not match
    // "a". An empty header matches nothing.
    EXPECT_TRUE(etag_listed(" \"a\" , \"b\" ", "\"b\""));
    EXPECT_FALSE(etag_listed("\"ab\"", "\"a\""));
    EXPECT_FALSE(etag_listed("", "\"a\""));
    // Seconds since the epoch, formatted as an HTTP date in GMT.
    EXPECT_EQ(http_date(0), "Thu, 01 Jan 1970 00:00:00 GMT");
    EXPECT_EQ(http_date(1781654400), "Wed, 17 Jun 2026 00:00:00 GMT");
}

}  // namespace
