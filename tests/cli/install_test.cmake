# Installs the build into a temporary DESTDIR and runs the installed
# programs from there: plexor-cli --version, a compile of a configuration
# named in the workspace, plexor --version. With PACKAGE=ON it also builds the
# Debian package and checks its file list and dependencies.
#
# cmake -DBUILD_DIR=... -DWORK_DIR=... -DWITH_GUI=ON|OFF [-DPACKAGE=ON] -P install_test.cmake

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "failed (${code}): ${ARGN}\n${out}\n${err}")
  endif()
  set(run_output "${out}" PARENT_SCOPE)
endfunction()

function(expect_match text pattern what)
  if(NOT text MATCHES "${pattern}")
    message(FATAL_ERROR "${what}: '${pattern}' not found in:\n${text}")
  endif()
endfunction()

file(REMOVE_RECURSE ${WORK_DIR})
set(stage ${WORK_DIR}/stage)
set(prefix /usr)

run(${CMAKE_COMMAND} -E env DESTDIR=${stage}
    ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})

# Exactly these files, nothing of the tests or benchmarks.
set(expected usr/bin/plexor-cli)
foreach(language English Deutsch Italiano)
  list(APPEND expected usr/share/plexor/LANGUAGE/${language}.lng
                       usr/share/plexor/LANGUAGE/${language}.bmp)
endforeach()
list(APPEND expected usr/share/plexor/LANGUAGE/DefaultFlag.bmp)
if(WITH_GUI)
  list(APPEND expected
       usr/bin/plexor
       usr/share/applications/plexor.desktop
       usr/share/icons/hicolor/scalable/apps/plexor.svg)
endif()
file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE ${stage} ${stage}/*)
list(SORT installed)
list(SORT expected)
if(NOT installed STREQUAL expected)
  message(FATAL_ERROR "installed files:\n  ${installed}\nexpected:\n  ${expected}")
endif()

set(cli ${stage}${prefix}/bin/plexor-cli)
run(${cli} --version)
expect_match("${run_output}" "^plexor-cli DA48213 2\\.205\n$" "plexor-cli --version")

# A configuration of the workspace, compiled by name.
set(workspace ${WORK_DIR}/workspace)
file(WRITE ${workspace}/PROJECTS/Line1/ParGen.xml
     "<GeneralParameter><CAN_ID>12</CAN_ID><Device_Type>1</Device_Type></GeneralParameter>\n")
run(${cli} --workspace ${workspace} compile Line1)
foreach(image bank.bin bank2.bin bank_ESP32_1.bin bank_ESP32_2.bin)
  if(NOT EXISTS ${workspace}/PROJECTS/Line1/bin/${image})
    message(FATAL_ERROR "the installed plexor-cli did not write ${image}")
  endif()
endforeach()

if(WITH_GUI)
  run(${stage}${prefix}/bin/plexor --version)
  expect_match("${run_output}" "^plexor DA48213 2\\.205\n$" "plexor --version")
endif()

if(PACKAGE)
  run(cpack -G DEB --config ${BUILD_DIR}/CPackConfig.cmake -B ${WORK_DIR}/package)
  file(GLOB debs ${WORK_DIR}/package/plexor_*.deb)
  list(LENGTH debs count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "expected one package, found: ${debs}")
  endif()
  run(dpkg-deb --contents ${debs})
  set(contents "${run_output}")
  foreach(file ./usr/bin/plexor-cli ./usr/share/plexor/LANGUAGE/Deutsch.lng
               ./usr/share/plexor/LANGUAGE/DefaultFlag.bmp)
    expect_match("${contents}" " ${file}\n" "package contents")
  endforeach()
  if(WITH_GUI)
    foreach(file ./usr/bin/plexor ./usr/share/applications/plexor.desktop
                 ./usr/share/icons/hicolor/scalable/apps/plexor.svg)
      expect_match("${contents}" " ${file}\n" "package contents")
    endforeach()
  endif()
  run(dpkg-deb --field ${debs} Depends)
  set(depends "${run_output}")
  foreach(library libc6 libstdc\\+\\+6 libpugixml xdg-utils)
    expect_match("${depends}" "${library}" "package dependencies")
  endforeach()
  if(WITH_GUI)
    expect_match("${depends}" "libqt6widgets6" "package dependencies")
  endif()
endif()

file(REMOVE_RECURSE ${WORK_DIR})
