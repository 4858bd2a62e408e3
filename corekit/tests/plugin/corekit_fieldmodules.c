/* Stand-in for the field edition's modules library: one entry point the loader
   tests call through the kept library. */
__attribute__((visibility("default"))) int FieldModulesPing(void) { return 42; }
