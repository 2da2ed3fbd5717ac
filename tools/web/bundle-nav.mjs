// Bundles the browser's navigation bridge with Detour's WebAssembly port into one ES module.
//   node tools/web/bundle-nav.mjs ENTRY OUTFILE   (NODE_PATH: the npm packages of tools/web)
// The bridge hands the port its separate-.wasm build; the port's fallback import of the build with
// the .wasm inlined as base64 (a megabyte of JavaScript) is left out.
import { createRequire } from 'node:module';
import path from 'node:path';

const [entry, outfile] = process.argv.slice(2);
const require = createRequire(path.join(process.env.NODE_PATH, 'x.js'));
const esbuild = require('esbuild');
await esbuild.build({
  entryPoints: [entry],
  outfile,
  bundle: true,
  format: 'esm',
  minify: true,
  logLevel: 'warning',
  nodePaths: [process.env.NODE_PATH],
  plugins: [{
    name: 'no-inline-wasm',
    setup(build) {
      build.onResolve({ filter: /^@recast-navigation\/wasm$/ }, () => ({ path: 'inline-wasm', namespace: 'none' }));
      build.onLoad({ filter: /.*/, namespace: 'none' }, () => ({
        contents: 'export default () => { throw new Error("pass the .wasm build to init"); };',
      }));
    },
  }],
});
