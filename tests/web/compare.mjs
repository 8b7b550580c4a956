// Screenshot against reference with a tolerance, as our golden screenshots are compared: a pixel
// differs when a channel is off by more than kChannelTolerance; a few may (animations, the
// rasteriser), a picture that is blank, misplaced or mis-scaled may not.
import fs from "node:fs";

import {PNG} from "pngjs";

const kChannelTolerance = 40;
const kMaxDifferingShare = 0.06;

export function compareScreenshots(actualPath, referencePath) {
  if (!fs.existsSync(referencePath)) {
    return {ok: false, summary: `no reference at ${referencePath}; the screenshot is ${actualPath}`};
  }
  const actual = PNG.sync.read(fs.readFileSync(actualPath));
  const reference = PNG.sync.read(fs.readFileSync(referencePath));
  if (actual.width !== reference.width || actual.height !== reference.height) {
    return {ok: false, summary: `${actual.width}x${actual.height}, the reference ${reference.width}x${reference.height}`};
  }
  let differing = 0;
  for (let i = 0; i < actual.data.length; i += 4) {
    for (let c = 0; c < 3; c++) {
      if (Math.abs(actual.data[i + c] - reference.data[i + c]) > kChannelTolerance) {
        differing++;
        break;
      }
    }
  }
  const share = differing / (actual.width * actual.height);
  return {ok: share <= kMaxDifferingShare,
          summary: `${(100 * share).toFixed(2)} % of the pixels differ, at most ${100 * kMaxDifferingShare} % may`};
}
