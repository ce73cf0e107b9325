// A library by Harbel's file name that lacks every one of its exports: callers must treat
// each use as one that did nothing.
