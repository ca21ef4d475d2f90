// The node build of the headless program against the native one: every script of the replay
// corpus and of the end-to-end tests, each in the same fresh scratch folder, must give the same
// exit status, stdout, stderr, state dump, taxi.top and every other file byte for byte, and the
// same indexed picture in the screen dump (whose compressed bytes may differ).
import assert from 'node:assert/strict';
import { readFile, rm } from 'node:fs/promises';
import { availableParallelism } from 'node:os';
import { basename, join } from 'node:path';
import { describe, it } from 'node:test';

import {
  e2eDir, nativeProgram, nodeProgram, readIndexedPng, replayDir, runHeadless, scratchFolder,
  scriptsIn, setUpFolder,
} from './support.mjs';

const scripts = [...(await scriptsIn(replayDir)), ...(await scriptsIn(e2eDir))];

function assertSamePicture(nativePng, nodePng) {
  const a = readIndexedPng(nativePng), b = readIndexedPng(nodePng);
  assert.deepEqual([b.width, b.height, b.bitDepth, b.colourType], [a.width, a.height, a.bitDepth, a.colourType]);
  assert.deepEqual(b.palette, a.palette);
  const differing = a.pixels.findIndex((v, i) => v !== b.pixels[i]);
  assert.equal(differing, -1, `pixel (${differing % a.width}, ${Math.floor(differing / a.width)}) differs`);
}

describe('node build gives what the native build gives', { concurrency: availableParallelism() }, () => {
  for (const script of scripts) {
    const name = `${basename(join(script, '..'))}/${basename(script)}`;
    it(name, async () => {
      const text = await readFile(script, 'utf8');
      // Both runs in one folder, one after the other, since error reports name it.
      const folder = await scratchFolder(basename(script, '.script'));
      try {
        await setUpFolder(folder, text);
        const native = await runHeadless(nativeProgram, script, folder);
        await setUpFolder(folder, text);
        const node = await runHeadless(nodeProgram, script, folder);

        assert.equal(node.status, native.status, 'exit status');
        assert.equal(node.stdout.toString('latin1'), native.stdout.toString('latin1'), 'stdout');
        assert.equal(node.stderr.toString('latin1'), native.stderr.toString('latin1'), 'stderr');
        assert.deepEqual(Object.keys(node.files), Object.keys(native.files), 'files left');
        for (const [file, bytes] of Object.entries(native.files)) {
          if (file === 'screen.png') assertSamePicture(bytes, node.files[file]);
          else assert.equal(node.files[file].toString('latin1'), bytes.toString('latin1'), file);
        }
      } finally {
        await rm(folder, { recursive: true, force: true });
      }
    });
  }
});
