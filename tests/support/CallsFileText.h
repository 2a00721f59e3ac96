#pragma once

// despertar.xml as the program writes it, for fixtures: the field list of the seven fields,
// and the text up to the rows.
#define TRESMON_CALL_FIELDS                                                                 \
    "<FIELD attrname=\"DesCodigo\" fieldtype=\"i4\"/><FIELD attrname=\"DesData\" "          \
    "fieldtype=\"date\"/><FIELD attrname=\"DesHora\" fieldtype=\"time\"/><FIELD "           \
    "attrname=\"DesApto\" fieldtype=\"string\" WIDTH=\"10\"/><FIELD attrname=\"DesPlaca\" " \
    "fieldtype=\"string\" WIDTH=\"20\"/><FIELD attrname=\"DesObs\" fieldtype=\"string\" "   \
    "WIDTH=\"100\"/><FIELD attrname=\"DesStatus\" fieldtype=\"i4\"/>"

#define TRESMON_CALLS_HEAD                                     \
    "<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET " \
    "Version=\"2.0\"><METADATA><FIELDS>" TRESMON_CALL_FIELDS   \
    "</FIELDS><PARAMS/></METADATA><ROWDATA>"
