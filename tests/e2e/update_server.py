#!/usr/bin/env python3
"""HTTP server of the update check's end-to-end test, on 127.0.0.1 only.

Usage: update_server.py FOLDER. Writes the port it listens on to FOLDER/port. It also serves
as the program's HTTP proxy (requests for "http://host/path" are served like "/path").
Each request for .../version.txt is answered by the first word of FOLDER/mode:
  ok      200 with the bytes of FOLDER/version.txt
  404     404 Not Found
  silent  reads the request and never answers
  big     200 with 10 MB of digits and no length
Every request's path is appended to FOLDER/requests.
"""
import http.server
import os
import sys
import threading
import time
import urllib.parse

folder = sys.argv[1]


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"

    def log_message(self, *args):
        pass

    def do_GET(self):
        path = urllib.parse.urlsplit(self.path).path
        with open(os.path.join(folder, "requests"), "a") as f:
            f.write(path + "\n")
        with open(os.path.join(folder, "mode")) as f:
            mode = (f.read().split() or ["ok"])[0]
        if not path.endswith("/version.txt") or mode == "404":
            self.send_error(404)
        elif mode == "silent":
            time.sleep(60)
        elif mode == "big":
            self.send_response(200)
            self.end_headers()
            chunk = b"1" * 65536
            try:
                for _ in range(160):
                    self.wfile.write(chunk)
            except OSError:
                pass
        else:
            with open(os.path.join(folder, "version.txt"), "rb") as f:
                body = f.read()
            self.send_response(200)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
server.daemon_threads = True
with open(os.path.join(folder, "port.tmp"), "w") as f:
    f.write(str(server.server_address[1]))
os.rename(os.path.join(folder, "port.tmp"), os.path.join(folder, "port"))
server.serve_forever()
