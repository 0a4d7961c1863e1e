#!/usr/bin/env python3
"""serve.py WEB_DIR REPLAY_DIR: the browser build's pages on loopback, at the
paths the hall of fame serves them, for the tests until it serves them itself:
/web/<name> from WEB_DIR, /play and /watch/<id> the pages, /replay/<id> the
file <id>.vxr of REPLAY_DIR, and /golden/<name> any file of REPLAY_DIR (for a
watch page's ?replay=). Every answer carries the hall of fame's
Content-Security-Policy, so that a page needing more than it allows fails
here too. Prints "port N" once listening; ends on SIGTERM or after an hour."""
import http.server
import os
import re
import signal
import sys
import threading

POLICY = ("default-src 'none'; script-src 'self' 'wasm-unsafe-eval'; connect-src 'self'; "
          "img-src 'self'; style-src 'self'; media-src 'self'")
TYPES = {".html": "text/html; charset=utf-8", ".js": "text/javascript", ".css": "text/css",
         ".wasm": "application/wasm", ".data": "application/octet-stream",
         ".vxr": "application/x-vexalon-replay"}
NAME = re.compile(r"^[a-z0-9_.-]+$")
ID = re.compile(r"^[A-Za-z0-9_-]+$")


class handler(http.server.BaseHTTPRequestHandler):
    web_dir = ""
    replay_dir = ""

    def log_message(self, *args):
        pass

    def send_file(self, path):
        if not os.path.isfile(path):
            self.send_error(404)
            return
        with open(path, "rb") as f:
            body = f.read()
        self.send_response(200)
        self.send_header("Content-Type", TYPES.get(os.path.splitext(path)[1], "application/octet-stream"))
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Content-Security-Policy", POLICY)
        self.send_header("Cache-Control", "no-store")
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        path = self.path.split("?", 1)[0]
        parts = path.split("/")
        if path == "/play":
            self.send_file(os.path.join(self.web_dir, "play.html"))
        elif len(parts) == 3 and parts[1] == "watch" and ID.match(parts[2]):
            self.send_file(os.path.join(self.web_dir, "watch.html"))
        elif len(parts) == 3 and parts[1] == "web" and NAME.match(parts[2]):
            self.send_file(os.path.join(self.web_dir, parts[2]))
        elif len(parts) == 3 and parts[1] == "replay" and ID.match(parts[2]):
            self.send_file(os.path.join(self.replay_dir, parts[2] + ".vxr"))
        elif len(parts) == 3 and parts[1] == "golden" and NAME.match(parts[2]):
            self.send_file(os.path.join(self.replay_dir, parts[2]))
        else:
            self.send_error(404)


def main():
    handler.web_dir, handler.replay_dir = sys.argv[1], sys.argv[2]
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    signal.signal(signal.SIGTERM, lambda *_: threading.Thread(target=server.shutdown).start())
    threading.Timer(3600, server.shutdown).start()
    print("port", server.server_address[1], flush=True)
    server.serve_forever()
    os._exit(0)


if __name__ == "__main__":
    main()
