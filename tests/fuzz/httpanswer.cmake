zq_fuzz_target(httpanswer DEPS Qt6::Core)
