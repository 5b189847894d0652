# qn_embed(<target> <symbol> <file>): links <file>'s bytes into <target> as
#   extern const unsigned char <symbol>[]; extern const unsigned char <symbol>_end[];
# followed by one NUL byte, so text data can also be read as a C string.
function(qn_embed target symbol file)
  get_filename_component(abs "${file}" ABSOLUTE)
  set(out "${CMAKE_CURRENT_BINARY_DIR}/embed_${symbol}.S")
  file(WRITE "${out}.in"
"    .section .rodata
    .global ${symbol}
    .global ${symbol}_end
    .balign 16
${symbol}:
    .incbin \"${abs}\"
${symbol}_end:
    .byte 0
    .section .note.GNU-stack,\"\",@progbits
")
  configure_file("${out}.in" "${out}" COPYONLY)
  set_source_files_properties("${out}" PROPERTIES OBJECT_DEPENDS "${abs}")
  target_sources(${target} PRIVATE "${out}")
endfunction()

# qn_assemble_json(<target> <symbol> <mode> <base> <fragment-dir>): builds one
# JSON document from a base file and the fragments in <fragment-dir> (see
# scripts/assemble_data.py) and embeds it as <symbol>.
function(qn_assemble_json target symbol mode base fragdir)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  file(GLOB frags CONFIGURE_DEPENDS "${fragdir}/*.json")
  list(REMOVE_ITEM frags "${base}")
  set(out "${CMAKE_CURRENT_BINARY_DIR}/${symbol}.json")
  add_custom_command(
    OUTPUT "${out}"
    COMMAND Python3::Interpreter "${PROJECT_SOURCE_DIR}/scripts/assemble_data.py" ${mode} "${out}" "${base}" ${frags}
    DEPENDS "${PROJECT_SOURCE_DIR}/scripts/assemble_data.py" "${base}" ${frags}
    COMMENT "Assembling ${symbol}.json"
    VERBATIM)
  add_custom_target(${symbol}_assembled DEPENDS "${out}")
  add_dependencies(${target} ${symbol}_assembled)
  qn_embed(${target} ${symbol} "${out}")
endfunction()
