# Makes the node build an executable: the script with a line that runs it with node.
file(READ ${IN} body)
file(WRITE ${OUT} "#!/usr/bin/env node\n${body}")
file(CHMOD ${OUT} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
  WORLD_READ WORLD_EXECUTE)
