# Sourced by the bench scripts that run the real program.

# A virtual display with a notification area, as on the desk: Xvfb on display :$1 and trayer.
# Sets `display`; adds both to the array `desk`, which the caller ends on exit.
start_desk() {
    display=":$1"
    Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp 2>/dev/null &
    desk+=($!)
    sleep 1
    DISPLAY=$display trayer --edge top --align right --widthtype request --height 32 \
        --SetDockType false --transparent false >/dev/null 2>&1 &
    desk+=($!)
    sleep 1
}

# despertar.xml up to its first row: the seven fields, as the program writes them.
calls_file_head() {
    printf '<?xml version="1.0" standalone="yes"?>  <DATAPACKET Version="2.0"><METADATA><FIELDS>'
    printf '<FIELD attrname="DesCodigo" fieldtype="i4"/><FIELD attrname="DesData" fieldtype="date"/>'
    printf '<FIELD attrname="DesHora" fieldtype="time"/><FIELD attrname="DesApto" fieldtype="string" WIDTH="10"/>'
    printf '<FIELD attrname="DesPlaca" fieldtype="string" WIDTH="20"/><FIELD attrname="DesObs" fieldtype="string" WIDTH="100"/>'
    printf '<FIELD attrname="DesStatus" fieldtype="i4"/></FIELDS><PARAMS/></METADATA><ROWDATA>'
}
