// Loads the module under test: $QUERN_ADDON, or the one in build/.
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
export const addonPath = path.resolve(process.env.QUERN_ADDON ?? path.join(here, '..', '..', 'build', 'quern.node'));
export const quern = createRequire(import.meta.url)(addonPath);
