zq_fuzz_target(dlgtext DEPS framework_core)
