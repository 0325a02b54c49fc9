// The maker's backend as the browser test needs it, served by the test's own server so that it is
// on the page's origin (the development backend sends no CORS headers: a page may not read its
// answers from another origin). It answers the cross-promotion request with a record whose store
// link the test chooses, serves the shipped video for it, and answers the events and session
// reports; it notes every request that arrived ("GET /v6/ads/request", ...).
import fs from 'node:fs';

// The development backend's cross-promotion record and video (Tools/devbackend).
const VideoFile = new URL('../../Tools/devbackend/media/crosspromo.mp4', import.meta.url);
const Record = { game_key: 'goosechase', game_id: 2, video_id: 1, device_id: 5, name: 'Goose Chase' };

export function serveBackend(server) {
  const backend = {
    link: 'https://play.google.com/store/apps/details?id=com.kappora.goosechase',  // the next record's
    arrived: [],
    base: `${server.url}/v`,  // what the game's --backend takes
    count: (what) => backend.arrived.filter((line) => line === what).length,
  };
  const answer = (response, status, body, type = 'application/json') => {
    response.writeHead(status, { 'Content-Type': type, 'Cache-Control': 'no-store' });
    response.end(body);
  };
  server.route('/v6/', (request, response, url) => {
    backend.arrived.push(`${request.method} ${url.pathname}`);
    request.resume();  // a session report's body is not looked at
    if (request.method === 'GET' && url.pathname === '/v6/ads/request') {
      const data = { ...Record, link: backend.link, video: `${server.url}/media/crosspromo.mp4` };
      return answer(response, 200, JSON.stringify({ data }));
    }
    const known = ['GET /v6/ads/display', 'GET /v6/ads/click', 'POST /v6/analytics/session'];
    if (known.includes(`${request.method} ${url.pathname}`)) return answer(response, 200, '{}');
    return answer(response, 404, '{"error": "no such route"}');
  });
  server.route('/media/', (request, response, url) => {
    backend.arrived.push(`${request.method} ${url.pathname}`);
    if (url.pathname !== '/media/crosspromo.mp4') return answer(response, 404, 'not found', 'text/plain');
    return answer(response, 200, fs.readFileSync(VideoFile), 'video/mp4');
  });
  return backend;
}
