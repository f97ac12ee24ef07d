#!/usr/bin/env python3
"""HTTPS test server that answers as the publisher's download server does.

Started by the tests on a free loopback port; its configuration is a JSON file:
  files     {name: path}      downloads with a "ravika" content type (by query or /files/NAME)
  aliases   {name: location}  302 answers; "{base}" stands for https://HOST:PORT
  lists     {pattern: [words]} list answers ("rvf-list" content type)
  user, password              Basic authentication of every request when set
  date                        the Date header of every answer
  update                      the file served as /ravika/update.json
  close_mid_body [names]      the connection closes after half of the body
  stall [names]               the body never comes
  server_error [names]        the answer is 500 (text/html)
  no_length [names]           the body comes without Content-Length, ended by closing
  wrong_type [names]          the content type is text/html
  check_status                the status of the access check "/" (200)
  stall_requests [paths]      requests for these paths (with their query) are never answered
Every request line's path is appended to the log file; with --auth-log, the path and whether
the request carried an Authorization header ("PATH<TAB>auth" or "PATH<TAB>none") go there.
With --plain the server speaks plain HTTP instead of HTTPS.
"""
import argparse
import base64
import json
import os
import ssl
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

QUERY = "/cgi-bin/etsinimella.cgi"


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    config = {}
    base = ""
    log_path = None
    auth_log_path = None
    lock = threading.Lock()

    def log_message(self, fmt, *args):
        pass

    def date_time_string(self, timestamp=None):
        return self.config.get("date") or super().date_time_string(timestamp)

    def answer(self, status, content_type, body, extra=None):
        self.send_response(status)
        if content_type:
            self.send_header("Content-Type", content_type)
        for k, v in (extra or {}).items():
            self.send_header(k, v)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def authorised(self):
        user = self.config.get("user")
        if not user:
            return True
        expected = "Basic " + base64.b64encode(
            (user + ":" + self.config.get("password", "")).encode()).decode()
        if self.headers.get("Authorization") == expected:
            return True
        self.answer(401, "text/html", b"<html>401</html>",
                    {"WWW-Authenticate": 'Basic realm="ravika"'})
        return False

    def send_file(self, name):
        files = self.config.get("files", {})
        if name not in files:
            self.answer(404, "text/html", b"<html>404</html>")
            return
        if name in self.config.get("server_error", []):
            self.answer(500, "text/html", b"<html>500</html>")
            return
        with open(files[name], "rb") as f:
            body = f.read()
        if name in self.config.get("no_length", []):
            self.send_response(200)
            self.send_header("Content-Type", "application/x-ravika")
            self.send_header("Connection", "close")
            self.end_headers()
            self.wfile.write(body)
            self.close_connection = True
            return
        content_type = "text/html" if name in self.config.get("wrong_type", []) \
            else "application/x-ravika"
        self.send_response(200)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if name in self.config.get("stall", []):
            self.wfile.flush()
            time.sleep(30)
            return
        if name in self.config.get("close_mid_body", []):
            self.wfile.write(body[: len(body) // 2])
            self.wfile.flush()
            self.close_connection = True
            return
        self.wfile.write(body)

    def do_GET(self):
        if self.log_path:
            with self.lock, open(self.log_path, "a", encoding="utf-8") as log:
                log.write(self.path + "\n")
        if self.auth_log_path:
            sent = "auth" if "Authorization" in self.headers else "none"
            with self.lock, open(self.auth_log_path, "a", encoding="utf-8") as log:
                log.write(self.path + "\t" + sent + "\n")
        if not self.authorised():
            return
        path, _, query = self.path.partition("?")
        if self.path in self.config.get("stall_requests", []):
            time.sleep(30)
            return
        if path == "/":
            status = int(self.config.get("check_status", 200))
            self.answer(status, "text/html", b"<html>ok</html>")
        elif path == QUERY:
            name = urllib.parse.unquote(query)
            if "*" in name:
                lists = self.config.get("lists", {})
                if name not in lists:
                    self.answer(404, "text/rvf-list", b"")
                    return
                content_type = "text/html" if name in self.config.get("wrong_type", []) \
                    else "text/rvf-list"
                self.answer(200, content_type, ("\n".join(lists[name]) + "\n").encode())
            elif name in self.config.get("aliases", {}):
                location = self.config["aliases"][name].replace("{base}", self.base)
                self.answer(302, "text/html", b"", {"Location": location})
            else:
                self.send_file(name)
        elif path.startswith("/files/"):
            self.send_file(urllib.parse.unquote(path[len("/files/"):]))
        elif path == "/index.htm":
            self.answer(200, "text/html", b"<html></html>")
        elif path == "/ravika/update.json" and self.config.get("update"):
            with open(self.config["update"], "rb") as f:
                self.answer(200, "application/json", f.read())
        else:
            self.answer(404, "text/html", b"<html>404</html>")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--config", required=True)
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--port-file", required=True)
    parser.add_argument("--log")
    parser.add_argument("--host-name", default="localhost")
    parser.add_argument("--auth-log")
    parser.add_argument("--plain", action="store_true")
    args = parser.parse_args()
    with open(args.config, encoding="utf-8") as f:
        Handler.config = json.load(f)
    Handler.log_path = args.log
    Handler.auth_log_path = args.auth_log
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    if not args.plain:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.cert, args.key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
    port = server.server_address[1]
    Handler.base = "%s://%s:%d" % ("http" if args.plain else "https", args.host_name, port)
    tmp = args.port_file + ".tmp"
    with open(tmp, "w") as f:
        f.write(str(port))
    os.rename(tmp, args.port_file)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
