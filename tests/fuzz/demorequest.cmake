zq_fuzz_target(demorequest DEPS tools_demo)
