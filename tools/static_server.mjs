// A small static web server on the loopback address for the browser tests and the figures:
// the site's folder at /, and further folders under the prefixes given (e.g. /replays/).
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { extname, join, normalize } from 'node:path';

const Types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
  '.script': 'text/plain; charset=utf-8',
};

// roots: { '/': '/path/to/site', '/replays/': '/path/to/tests/replays' }
export async function serve(roots, port = 0) {
  const prefixes = Object.keys(roots).sort((a, b) => b.length - a.length);
  const server = createServer(async (request, response) => {
    let path;
    try {
      path = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    } catch {
      response.writeHead(400, { 'Content-Type': 'text/plain' });
      response.end('malformed escape in the path\n');
      return;
    }
    const prefix = prefixes.find((p) => path.startsWith(p));
    const rest = normalize(path.slice(prefix.length)).replace(/^(\.\.(\/|$))+/, '');
    const file = join(roots[prefix], rest === '' || rest === '.' ? 'index.html' : rest);
    try {
      const body = await readFile(file);
      response.writeHead(200, { 'Content-Type': Types[extname(file)] || 'application/octet-stream',
                                'Cache-Control': 'no-store' });
      response.end(body);
    } catch {
      response.writeHead(404, { 'Content-Type': 'text/plain' });
      response.end('not found\n');
    }
  });
  await new Promise((resolve) => server.listen(port, '127.0.0.1', resolve));
  return { server, url: `http://127.0.0.1:${server.address().port}/` };
}

// As a command: node tools/static_server.mjs DIR [PORT] serves DIR until stopped.
if (import.meta.url === `file://${process.argv[1]}`) {
  const [dir, port = '8080'] = process.argv.slice(2);
  if (!dir) {
    console.error('usage: node tools/static_server.mjs DIR [PORT]');
    process.exit(2);
  }
  const { url } = await serve({ '/': dir }, Number(port));
  console.log(`Serving ${dir} on ${url} (Ctrl+C stops)`);
}
