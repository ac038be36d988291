# SPDX-License-Identifier: MIT
# find_package(QS_Toolbox) gives the imported target QS_Toolbox::QS_Toolbox.
include("${CMAKE_CURRENT_LIST_DIR}/QS_ToolboxTargets.cmake")
