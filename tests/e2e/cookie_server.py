# A local search service that signs its visitors in: every GET gets a page titled "Found <q>",
# and a lookup (/find?q=...) a cookie kept for a day. Prints "port <n>" first, then each request line and the cookies
# it carried.
import http.server
import urllib.parse


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        query = urllib.parse.parse_qs(urllib.parse.urlsplit(self.path).query)
        title = "Found " + query.get("q", [""])[0]
        body = ("<html><head><title>%s</title></head><body>%s</body></html>" % (title, title)).encode()
        print("REQUEST %s COOKIE %s" % (self.path, self.headers.get("Cookie", "")), flush=True)
        self.send_response(200)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        if self.path.startswith("/find?"):
            self.send_header("Set-Cookie", "signin=%s; Max-Age=86400; Path=/" % query["q"][0])
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, format, *args):
        pass


server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
print("port %d" % server.server_address[1], flush=True)
server.serve_forever()
