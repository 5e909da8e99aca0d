# A local search service for the end-to-end tests: answers every GET with a page titled
# "Found <q>" (under /busy/ a 429 "Too Many Requests" page, as a site that turns a visitor away)
# and prints each request line, after a first line "port <n>".
import http.server
import urllib.parse


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        query = urllib.parse.parse_qs(urllib.parse.urlsplit(self.path).query)
        busy = self.path.startswith("/busy/")
        title = "Too Many Requests" if busy else "Found " + query.get("q", [""])[0]
        body = ("<html><head><title>%s</title></head><body>%s</body></html>" % (title, title)).encode()
        self.send_response(429 if busy else 200)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, format, *args):
        print("REQUEST " + self.requestline, flush=True)


server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
print("port %d" % server.server_address[1], flush=True)
server.serve_forever()
