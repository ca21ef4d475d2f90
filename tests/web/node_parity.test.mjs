// The node build of the headless program against the native one: every script of the replay
// corpus and of the end-to-end tests, each in the same fresh scratch folder, must give the same
// exit status, stdout, stderr, state dump, taxi.top and every other file byte for byte, and the
// same indexed picture in the screen dump (whose compressed bytes may differ).
import assert from 'node:assert/strict';
import { open, readFile, rm, writeFile } from 'node:fs/promises';
import { availableParallelism } from 'node:os';
import { basename, join } from 'node:path';
import { describe, it } from 'node:test';

import {
  e2eDir, nativeProgram, nodeProgram, readIndexedPng, replayDir, runHeadless, scratchFolder,
  scriptsIn, setUpFolder, shippedScores,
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

// The largest script that is read, and the heaviest kind (a clock line between any two polls),
// plays in both: the node program, in its 2 GB, used to fail on half of it with nothing but
// "exiting due to exception". The game ends from its menu after the first polls; the rest is
// read, never played.
describe('node build plays every script the native build plays', () => {
  it('a script of 256 MiB', async () => {
    const folder = await scratchFolder('largest');
    try {
      const head = 'idle 2\nkey up\nkey space\nidle 2\n';
      const unit = 'clock 0\nidle 1\n';
      const count = Math.floor(((256 << 20) - head.length) / unit.length);
      const script = join(folder, 'large.script');
      const file = await open(script, 'w');
      await file.write(head);
      await file.write(Buffer.alloc(count * unit.length, unit));
      await file.close();
      const results = [];
      for (const program of [nativeProgram, nodeProgram]) {
        await writeFile(join(folder, 'taxi.top'), await readFile(shippedScores));
        const run = await runHeadless(program, script, folder, false);
        assert.equal(run.status, 0, run.stderr.toString());
        results.push(run.stdout.toString('latin1') + run.stderr.toString('latin1'));
      }
      assert.equal(results[1], results[0]);
    } finally {
      await rm(folder, { recursive: true, force: true });
    }
  });
});
