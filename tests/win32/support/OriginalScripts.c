/* libunistring's original script table, as libidn2's source has it (the
   build keeps it as scripts.c.orig beside the changed one), under names of
   its own, so that a test can hold the changed table against it. */
#define uc_script veskari_original_uc_script
#define uc_script_byname veskari_original_uc_script_byname
#define uc_is_script veskari_original_uc_is_script
#define uc_all_scripts veskari_original_uc_all_scripts
#include "unictype/scripts.c.orig"
