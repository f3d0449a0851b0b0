zq_fuzz_target(formdesign DEPS framework_forms)
