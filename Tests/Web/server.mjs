// A static file server on the loopback interface for the browser tests and measurements: the
// folder's files with the types a browser needs (the wasm's own type lets it compile while it
// downloads), nothing outside the folder.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';

const Types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.json': 'application/json',
  '.png': 'image/png',
  '.mp4': 'video/mp4',
  '.webm': 'video/webm',
};

// Serves the files of the folders of roots (the first that has the path); resolves to
// { url, close, route }. route(prefix, handler) answers the paths under prefix with
// handler(request, response, url) instead: the page's other services, from the same origin.
export function startServer(...roots) {
  const folders = roots.map((root) => path.resolve(root));
  const routes = [];
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://localhost');
    const { pathname } = url;
    const route = routes.find(({ prefix }) => pathname.startsWith(prefix));
    if (route) {
      route.handler(request, response, url);
      return;
    }
    let file = null;
    try {
      const relative = decodeURIComponent(pathname).replace(/^\/+/, '');
      for (const folder of folders) {
        const candidate = path.resolve(folder, relative);
        if (candidate.startsWith(folder + path.sep) && fs.existsSync(candidate) && fs.statSync(candidate).isFile()) {
          file = candidate;
          break;
        }
      }
    } catch {
      file = null;
    }
    if (!file) {
      response.writeHead(404, { 'Content-Type': 'text/plain' });
      response.end('not found');
      return;
    }
    response.writeHead(200, {
      'Content-Type': Types[path.extname(file)] ?? 'application/octet-stream',
      'Cache-Control': 'no-store',
    });
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      resolve({
        url: `http://127.0.0.1:${server.address().port}`,
        close: () => new Promise((done) => server.close(done)),
        route: (prefix, handler) => routes.push({ prefix, handler }),
      });
    });
  });
}
