# find_package(kv9cosys) gives the imported target kv9cosys::kv9cosys.
include("${CMAKE_CURRENT_LIST_DIR}/kv9cosysTargets.cmake")
