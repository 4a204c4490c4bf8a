'use strict';
// The native module, built into build/ by `npm install` (scripts/build-addon).
module.exports = require('./build/quern.node');
