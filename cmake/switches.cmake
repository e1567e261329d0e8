# An ON/OFF build setting. Checked on every configure run, since a cached value survives
# reconfigures: anything but a CMake truth word stops the configure step, naming the setting.
function(grix_switch name help default)
    option(${name} "${help}" ${default})
    string(TOUPPER "${${name}}" value)
    if(NOT value MATCHES "^(ON|OFF|TRUE|FALSE|YES|NO|1|0)$")
        message(FATAL_ERROR "${name} must be ON or OFF, not '${${name}}'.")
    endif()
endfunction()
