// Writes NAME.br beside each named file of the page when brotli shrinks it by a tenth or more; a
// server that honours Accept-Encoding (scripts/web-serve) sends it in its place. A file that does
// not shrink enough loses a stale twin.
// node precompress.mjs PAGE_FOLDER NAME...
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";

const [folder, ...names] = process.argv.slice(2);
for (const name of names) {
  const file = path.join(folder, name);
  if (!fs.existsSync(file)) throw new Error(`${file}: the page's build did not write it`);
  const body = fs.readFileSync(file);
  const packed = file + ".br";
  const br = zlib.brotliCompressSync(body, {params: {[zlib.constants.BROTLI_PARAM_QUALITY]: 11,
                                                    [zlib.constants.BROTLI_PARAM_SIZE_HINT]: body.length}});
  if (br.length < body.length * 0.9) {
    fs.writeFileSync(packed, br);
  } else {
    fs.rmSync(packed, {force: true});
  }
}
