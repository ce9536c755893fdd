// Makes a page's script smaller for the download (terser, from Debian's
// node-terser): its names shortened and its code compacted, nothing of what
// it does changed.
//   NODE_PATH=/usr/share/nodejs node minify.cjs <in.js> <out.js>
'use strict';
const fs = require('fs');
const {minify} = require('terser');

const [input, output] = process.argv.slice(2);
minify(fs.readFileSync(input, 'utf8'), {ecma: 2020, compress: {passes: 2}, mangle: true}).then((result) => {
  fs.writeFileSync(output, result.code + '\n');
}, (error) => {
  console.error(`${input}: ${error.message}`);
  process.exit(1);
});
