// The core's built-in definitions and serialisable classes, registered once.
//
// registerCoreTables fills the built-in registry and the class factory with
// everything the core defines, before the first compile: the runner calls it
// when it is constructed, so a program linked against the static libraries
// needs no registration of its own (static registration objects would be
// dropped by the linker). Calls after the first do nothing.
//
// Registry order: "sys" "sysSetLevel" and "include"; the "dsp" user-interface
// built-ins; the "sys" system, value, text and settings built-ins; the "res"
// result built-ins; the "num" matrix built-ins; the material built-ins ("sim"
// "general" and "AddMaterial", "sys" "SetMaterialDisplayProperties" and
// "showMaterialTable"). The report outputs that the text output makes by kind
// (pictures, HTML files) are installed as well. Every definition is
// registered once; a program may add its own definitions before or after.
#pragma once

void registerCoreTables();
