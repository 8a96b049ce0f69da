// Library functions the page build links in. SDL's audio calls back through dynCall, which
// this toolchain leaves out unless something depends on it.
mergeInto(LibraryManager.library, {
  bladebloom_keep_dyncall__deps: ['$dynCall'],
  bladebloom_keep_dyncall: function() {},
});
