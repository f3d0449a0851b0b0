zq_fuzz_target(orapg DEPS tools_orapg)
