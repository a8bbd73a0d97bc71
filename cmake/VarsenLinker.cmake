# Links with lld where the compiler can use it (tools/deps.sh installs it).
# The builds link many programs: the link check of every layer takes in its
# whole library, and the sanitized test programs are large; lld links them
# in less than half the time of the default linker. Without lld the default
# linker is used: the programs and the link checks are the same.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld VARSEN_HAVE_LLD)
if(VARSEN_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
endif()
