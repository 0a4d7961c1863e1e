#include "server/http_transport.h"

#include <arpa/inet.h>
#include <errno.h>
#include <microhttpd.h>
#include <netdb.h>
#include <netinet/in.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "server/http_text.h"

namespace {

enum class conn_phase { head, body, working };

// One TCP connection, as the deadline sweeper sees it.
struct conn_info {
    int fd = -1;
    std::string peer;
    conn_phase phase = conn_phase::head;
    int64_t since_ms = 0;
    bool cut = false;
    // The target of the request being read, as the request line gave it.
    std::string raw_target;
};

enum class request_stage { fresh, reading, queued, answered };

// One request from its request line to its answer.
struct request_ctx {
    MHD_Connection* connection = nullptr;
    conn_info* info = nullptr;
    std::string raw_target;
    request_stage stage = request_stage::fresh;
    http_request request;
    http_response response;
    size_t body_bytes = 0;
    bool too_large = false;
    bool counted = false;
    MHD_PostProcessor* post = nullptr;
};

int64_t now_ms() {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

std::string peer_of(const struct sockaddr* address) {
    char text[INET6_ADDRSTRLEN] = "";
    if (address->sa_family == AF_INET) {
        const struct sockaddr_in* v4 = reinterpret_cast<const struct sockaddr_in*>(address);
        inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
    } else if (address->sa_family == AF_INET6) {
        const struct sockaddr_in6* v6 = reinterpret_cast<const struct sockaddr_in6*>(address);
        inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
    }
    return text;
}

// An address a proxy wrote: hex digits, dots and colons only, short.
bool plausible_address(const std::string& text) {
    if (text.empty() || text.size() > 45)
        return false;
    for (char c : text) {
        const bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') ||
                        (c >= 'A' && c <= 'F') || c == '.' || c == ':';
        if (!ok)
            return false;
    }
    return true;
}

}  // namespace

struct http_transport::state {
    transport_limits limits;
    http_handler& handler;
    MHD_Daemon* daemon = nullptr;

    std::mutex mutex;
    std::condition_variable changed;
    bool stopping = false;
    bool workers_done = false;
    int active_requests = 0;
    int open_connections = 0;
    std::map<std::string, int> per_address;
    std::set<conn_info*> connections;
    std::deque<request_ctx*> queue;

    state(const transport_limits& l, http_handler& h) : limits(l), handler(h) {}
};

namespace {

using transport_state = http_transport::state;

MHD_Result accept_policy(void* cls, const struct sockaddr* address, socklen_t) {
    transport_state& st = *static_cast<transport_state*>(cls);
    const std::string peer = peer_of(address);
    std::lock_guard<std::mutex> lock(st.mutex);
    if (st.stopping || st.open_connections >= st.limits.max_connections)
        return MHD_NO;
    if (peer == st.limits.trusted_proxy)
        return MHD_YES;
    auto found = st.per_address.find(peer);
    return found != st.per_address.end() && found->second >= st.limits.per_address ? MHD_NO
                                                                                   : MHD_YES;
}

void notify_connection(void* cls, MHD_Connection* connection, void** socket_context,
                       MHD_ConnectionNotificationCode code) {
    transport_state& st = *static_cast<transport_state*>(cls);
    std::lock_guard<std::mutex> lock(st.mutex);
    if (code == MHD_CONNECTION_NOTIFY_STARTED) {
        conn_info* info = new conn_info;
        const MHD_ConnectionInfo* fd =
            MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
        const MHD_ConnectionInfo* address =
            MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
        info->fd = fd ? fd->connect_fd : -1;
        info->peer = address ? peer_of(address->client_addr) : std::string();
        info->since_ms = now_ms();
        *socket_context = info;
        st.connections.insert(info);
        ++st.per_address[info->peer];
        ++st.open_connections;
        return;
    }
    conn_info* info = static_cast<conn_info*>(*socket_context);
    if (!info)
        return;
    // The library closes the socket after this call, so the sweeper, which
    // holds the same lock, never touches a descriptor that was reused.
    st.connections.erase(info);
    auto found = st.per_address.find(info->peer);
    if (found != st.per_address.end() && --found->second <= 0)
        st.per_address.erase(found);
    --st.open_connections;
    delete info;
    *socket_context = nullptr;
}

void set_phase(transport_state& st, conn_info* info, conn_phase phase) {
    if (!info)
        return;
    std::lock_guard<std::mutex> lock(st.mutex);
    info->phase = phase;
    info->since_ms = now_ms();
}

// The raw target goes to the connection, which the library always reports
// closed; a request object is made only once the handler is called, since
// the library reports only those requests complete.
void* uri_logged(void* cls, const char* uri, MHD_Connection* connection) {
    transport_state& st = *static_cast<transport_state*>(cls);
    const MHD_ConnectionInfo* socket_context =
        MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
    conn_info* info =
        socket_context ? static_cast<conn_info*>(socket_context->socket_context) : nullptr;
    if (info) {
        std::lock_guard<std::mutex> lock(st.mutex);
        info->raw_target = uri ? uri : "";
    }
    return nullptr;
}

request_ctx* new_request(transport_state& st, MHD_Connection* connection) {
    request_ctx* ctx = new request_ctx;
    ctx->connection = connection;
    const MHD_ConnectionInfo* socket_context =
        MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
    if (socket_context)
        ctx->info = static_cast<conn_info*>(socket_context->socket_context);
    if (ctx->info) {
        std::lock_guard<std::mutex> lock(st.mutex);
        ctx->raw_target = ctx->info->raw_target;
    }
    return ctx;
}

void request_completed(void* cls, MHD_Connection*, void** con_cls, MHD_RequestTerminationCode) {
    transport_state& st = *static_cast<transport_state*>(cls);
    request_ctx* ctx = static_cast<request_ctx*>(*con_cls);
    if (!ctx)
        return;
    if (ctx->post)
        MHD_destroy_post_processor(ctx->post);
    // A file answer whose connection went away before it was queued.
    ctx->response.close_file();
    // The wait for the next request's head starts now.
    set_phase(st, ctx->info, conn_phase::head);
    if (ctx->counted) {
        std::lock_guard<std::mutex> lock(st.mutex);
        --st.active_requests;
        st.changed.notify_all();
    }
    delete ctx;
    *con_cls = nullptr;
}

MHD_Result collect_header(void* cls, MHD_ValueKind, const char* key, const char* value) {
    http_request& request = *static_cast<http_request*>(cls);
    request.headers.emplace_back(key ? key : "", value ? value : "");
    return MHD_YES;
}

MHD_Result collect_part(void* cls, MHD_ValueKind, const char* key, const char* filename,
                        const char*, const char*, const char* data, uint64_t off, size_t size) {
    std::vector<form_part>& parts = *static_cast<std::vector<form_part>*>(cls);
    if (off == 0 || parts.empty()) {
        parts.push_back(form_part());
        parts.back().name = key ? key : "";
        parts.back().filename = filename ? filename : "";
    }
    parts.back().content.append(data, size);
    return MHD_YES;
}

MHD_Result queue_answer(transport_state& st, request_ctx* ctx, bool close_after) {
    http_response& answer = ctx->response;
    MHD_Response* response = nullptr;
    if (answer.file_fd >= 0) {
        // The library sends it with sendfile as the socket takes it, on its
        // own epoll thread, and closes the descriptor with the response.
        response = MHD_create_response_from_fd64(answer.file_size, answer.file_fd);
        if (response)
            answer.file_fd = -1;
        else
            answer.close_file();
    } else {
        response = MHD_create_response_from_buffer(
            answer.body.size(), const_cast<char*>(answer.body.data()), MHD_RESPMEM_MUST_COPY);
    }
    if (!response)
        return MHD_NO;
    MHD_add_response_header(response, "Content-Type", answer.content_type.c_str());
    for (const auto& line : answer.headers)
        MHD_add_response_header(response, line.first.c_str(), line.second.c_str());
    if (close_after)
        MHD_add_response_header(response, "Connection", "close");
    const MHD_Result queued =
        MHD_queue_response(ctx->connection, static_cast<unsigned>(answer.status), response);
    MHD_destroy_response(response);
    ctx->stage = request_stage::answered;
    st.handler.answered(ctx->request, answer.status);
    return queued;
}

MHD_Result refuse(transport_state& st, request_ctx* ctx, int status) {
    ctx->response.close_file();
    ctx->response = http_response();
    st.handler.refused(ctx->request, status, ctx->response);
    return queue_answer(st, ctx, true);
}

// A refusal in the middle of a body. The library takes an answer only before
// the body or after all of it, and a body past the cap (chunked, or longer
// than it said) must not be read to its end: the answer is written to the
// socket here, on the thread that owns it, before the connection is closed.
// It is small, and nothing else has been written on this request yet.
void answer_and_close(transport_state& st, request_ctx* ctx, int status) {
    http_response answer;
    st.handler.refused(ctx->request, status, answer);
    std::string bytes =
        "HTTP/1.1 " + std::to_string(status) + " Refused\r\nContent-Type: " + answer.content_type +
        "\r\nContent-Length: " + std::to_string(answer.body.size()) + "\r\nConnection: close\r\n";
    for (const auto& line : answer.headers)
        bytes += line.first + ": " + line.second + "\r\n";
    bytes += "\r\n" + answer.body;
    if (ctx->info && ctx->info->fd >= 0) {
        const ssize_t sent =
            send(ctx->info->fd, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
        (void)sent;  // a client that cannot take it loses only its answer
        shutdown(ctx->info->fd, SHUT_WR);
    }
    ctx->stage = request_stage::answered;
    st.handler.answered(ctx->request, status);
}

// The head is in: fill the request, refuse what is over the limits before a
// byte of the body is read.
MHD_Result on_head(transport_state& st, request_ctx* ctx, const char* method) {
    http_request& request = ctx->request;
    request.method = method ? method : "";
    const size_t mark = ctx->raw_target.find('?');
    request.path = percent_decode(ctx->raw_target.substr(0, mark), false);
    if (mark != std::string::npos)
        request.query = ctx->raw_target.substr(mark + 1);
    MHD_get_connection_values(ctx->connection, MHD_HEADER_KIND, collect_header, &request);
    request.remote_addr = ctx->info ? ctx->info->peer : std::string();
    if (ctx->info && !st.limits.trusted_proxy.empty() &&
        ctx->info->peer == st.limits.trusted_proxy) {
        const std::string named = request.header("X-Real-IP");
        if (plausible_address(named))
            request.remote_addr = named;
    }
    ctx->stage = request_stage::reading;
    {
        std::lock_guard<std::mutex> lock(st.mutex);
        ++st.active_requests;
        ctx->counted = true;
    }
    set_phase(st, ctx->info, conn_phase::body);
    if (request.headers.size() > st.limits.max_headers)
        return refuse(st, ctx, 431);
    const std::string length = request.header("Content-Length");
    if (!length.empty() &&
        (length.size() > 18 || strtoull(length.c_str(), nullptr, 10) > st.limits.max_body_bytes))
        return refuse(st, ctx, 413);
    const std::string type = request.header("Content-Type");
    if (type.compare(0, 19, "multipart/form-data") == 0)
        ctx->post = MHD_create_post_processor(ctx->connection, 4096, collect_part, &request.parts);
    return MHD_YES;
}

MHD_Result on_body(transport_state& st, request_ctx* ctx, const char* data, size_t* size) {
    const size_t got = *size;
    *size = 0;
    if (ctx->too_large)
        return MHD_NO;
    ctx->body_bytes += got;
    if (ctx->body_bytes > st.limits.max_body_bytes) {
        // Whatever the framing: once the cap is passed nothing more is kept
        // or read, the refusal goes out at once and the connection closes.
        ctx->too_large = true;
        ctx->request.body = std::string();
        ctx->request.parts = std::vector<form_part>();
        answer_and_close(st, ctx, 413);
        return MHD_NO;
    }
    if (ctx->post) {
        MHD_post_process(ctx->post, data, got);
        return MHD_YES;
    }
    ctx->request.body.append(data, got);
    return MHD_YES;
}

MHD_Result access_handler(void* cls, MHD_Connection* connection, const char*, const char* method,
                          const char*, const char* upload_data, size_t* upload_data_size,
                          void** con_cls) {
    transport_state& st = *static_cast<transport_state*>(cls);
    request_ctx* ctx = static_cast<request_ctx*>(*con_cls);
    if (!ctx) {
        ctx = new_request(st, connection);
        *con_cls = ctx;
    }
    switch (ctx->stage) {
        case request_stage::fresh:
            return on_head(st, ctx, method);
        case request_stage::reading:
            if (*upload_data_size != 0)
                return on_body(st, ctx, upload_data, upload_data_size);
            break;
        case request_stage::queued:
            // Resumed: the worker has filled the answer.
            return queue_answer(st, ctx, false);
        case request_stage::answered:
            *upload_data_size = 0;
            return MHD_YES;
    }
    // The whole request is in: a worker answers it while the connection
    // waits, so a slow handler never holds up the reading of other clients.
    set_phase(st, ctx->info, conn_phase::working);
    ctx->stage = request_stage::queued;
    MHD_suspend_connection(connection);
    std::lock_guard<std::mutex> lock(st.mutex);
    st.queue.push_back(ctx);
    st.changed.notify_all();
    return MHD_YES;
}

void worker_loop(transport_state& st) {
    for (;;) {
        request_ctx* ctx = nullptr;
        {
            std::unique_lock<std::mutex> lock(st.mutex);
            st.changed.wait(lock, [&st] { return st.workers_done || !st.queue.empty(); });
            if (st.queue.empty())
                return;
            ctx = st.queue.front();
            st.queue.pop_front();
        }
        st.handler.handle(ctx->request, ctx->response);
        MHD_resume_connection(ctx->connection);
    }
}

// Cuts connections past their deadline: a head not in within head_ms of the
// connect (or of the previous answer), a body not in within body_ms of its
// head. A client that trickles a byte at a time gains nothing by it.
void sweep_loop(transport_state& st) {
    std::unique_lock<std::mutex> lock(st.mutex);
    while (!st.workers_done) {
        st.changed.wait_for(lock, std::chrono::milliseconds(200));
        const int64_t now = now_ms();
        for (conn_info* info : st.connections) {
            if (info->cut || info->fd < 0)
                continue;
            const bool late_head = info->phase == conn_phase::head &&
                                   (st.stopping || now - info->since_ms > st.limits.head_ms);
            const bool late_body =
                info->phase == conn_phase::body && now - info->since_ms > st.limits.body_ms;
            if (late_head || late_body) {
                shutdown(info->fd, SHUT_RDWR);
                info->cut = true;
            }
        }
    }
}

void ignore_log(void*, const char*, va_list) {}

}  // namespace

std::string http_request::header(const std::string& name) const {
    for (const auto& line : headers) {
        if (strcasecmp(line.first.c_str(), name.c_str()) == 0)
            return line.second;
    }
    return std::string();
}

const form_part* http_request::part(const std::string& name) const {
    for (const form_part& p : parts) {
        if (p.name == name)
            return &p;
    }
    return nullptr;
}

void http_response::set_header(const std::string& name, const std::string& value) {
    headers.emplace_back(name, value);
}

void http_response::close_file() {
    if (file_fd >= 0)
        close(file_fd);
    file_fd = -1;
}

std::string http_response::header(const std::string& name) const {
    for (const auto& line : headers) {
        if (line.first == name)
            return line.second;
    }
    return std::string();
}

http_transport::http_transport(const transport_limits& limits, http_handler& handler)
    : state_(new state(limits, handler)) {}

http_transport::~http_transport() {
    if (listen_fd_ >= 0)
        close(listen_fd_);
}

bool http_transport::bind(const std::string& host, int port, std::string& error) {
    const std::string shown = (host.find(':') == std::string::npos ? host : "[" + host + "]") +
                              ":" + std::to_string(port);
    struct addrinfo hints;
    memset(&hints, 0, sizeof hints);
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV | AI_PASSIVE;
    struct addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || !found) {
        error = "cannot listen on " + shown + ": not a numeric address";
        return false;
    }
    const int fd = socket(found->ai_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // SO_REUSEADDR lets a restart bind beside connections still in TIME_WAIT;
    // on Linux it never lets a second listener share the port (no
    // SO_REUSEPORT here), so a second server fails to start.
    const int on = 1;
    if (fd >= 0)
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (fd < 0 || ::bind(fd, found->ai_addr, found->ai_addrlen) != 0 || listen(fd, 128) != 0) {
        std::string reason = strerror(errno);
        if (!reason.empty())
            reason[0] = static_cast<char>(tolower(static_cast<unsigned char>(reason[0])));
        error = "cannot listen on " + shown + ": " + reason;
        if (fd >= 0)
            close(fd);
        freeaddrinfo(found);
        return false;
    }
    freeaddrinfo(found);
    struct sockaddr_storage bound;
    socklen_t length = sizeof bound;
    getsockname(fd, reinterpret_cast<struct sockaddr*>(&bound), &length);
    port_ = ntohs(bound.ss_family == AF_INET6
                      ? reinterpret_cast<struct sockaddr_in6*>(&bound)->sin6_port
                      : reinterpret_cast<struct sockaddr_in*>(&bound)->sin_port);
    listen_fd_ = fd;
    return true;
}

void http_transport::run() {
    state& st = *state_;
    const unsigned int flags = MHD_USE_EPOLL_INTERNAL_THREAD | MHD_ALLOW_SUSPEND_RESUME;
    st.daemon = MHD_start_daemon(
        flags, 0, accept_policy, &st, access_handler, &st, MHD_OPTION_LISTEN_SOCKET, listen_fd_,
        MHD_OPTION_CONNECTION_MEMORY_LIMIT, st.limits.max_head_bytes, MHD_OPTION_CONNECTION_LIMIT,
        static_cast<unsigned int>(st.limits.max_connections + 8), MHD_OPTION_CONNECTION_TIMEOUT,
        static_cast<unsigned int>((st.limits.body_ms + st.limits.head_ms) / 1000 + 1),
        MHD_OPTION_THREAD_POOL_SIZE, 2u, MHD_OPTION_URI_LOG_CALLBACK, uri_logged, &st,
        MHD_OPTION_NOTIFY_COMPLETED, request_completed, &st, MHD_OPTION_NOTIFY_CONNECTION,
        notify_connection, &st, MHD_OPTION_EXTERNAL_LOGGER, ignore_log, nullptr, MHD_OPTION_END);
    if (!st.daemon) {
        fprintf(stderr, "vexalon-scores: the HTTP service could not start\n");
        return;
    }
    listen_fd_ = -1;  // the daemon's now
    std::vector<std::thread> workers;
    for (int i = 0; i < st.limits.workers; ++i)
        workers.emplace_back(worker_loop, std::ref(st));
    std::thread sweeper(sweep_loop, std::ref(st));
    {
        std::unique_lock<std::mutex> lock(st.mutex);
        st.changed.wait(lock, [&st] { return st.stopping; });
    }
    // No new connections; the requests under way are answered (the sweeper
    // cuts idle connections and bodies that stall), then everything closes.
    const int listening = MHD_quiesce_daemon(st.daemon);
    if (listening >= 0)
        close(listening);
    {
        std::unique_lock<std::mutex> lock(st.mutex);
        st.changed.wait(lock, [&st] { return st.active_requests == 0; });
        st.workers_done = true;
        st.changed.notify_all();
    }
    for (std::thread& worker : workers)
        worker.join();
    sweeper.join();
    MHD_stop_daemon(st.daemon);
    st.daemon = nullptr;
    // Connections the library closed without a word at its stop.
    for (conn_info* info : st.connections)
        delete info;
    st.connections.clear();
}

void http_transport::stop() {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->stopping = true;
    state_->changed.notify_all();
}
