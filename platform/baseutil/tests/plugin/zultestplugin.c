/* A plug-in with one known entry point, for the loader tests. */
int ZulTestPlugin_Answer(void) { return 42; }
