/*
 * Maps error codes and origin numbers to the fixed texts that the error reports display. Codes 122
 * to 185 index one table by their distance from 122. Every other code, and 182, whose entry is
 * empty, reads "Indefinido". Origins index a second table starting from 1, and anything out of
 * range gives the empty text, so no origin is shown. Both tables hold constant texts, so the
 * returned views stay valid for the whole run.
 */
#include "shell/messages/error_text.h"

#include <array>
#include <utility>

namespace vtl::shell {

namespace {

// Texts of codes 122 to 185, code page 1252.
constexpr std::array<std::string_view, 64> kCodeTexts = {
    "Cancelado por el usuario",       // 122
    "Expresion Nula",                 // 123
    "Aviso Indefinido",               // 124
    "Tipo Atipico",                   // 125
    "Datos incorrectos",              // 126
    "No hay datos",                   // 127
    "Tipos Incompatibles",            // 128
    "Fallo de loop",                  // 129
    "Disco (I/O)",                    // 130
    "Fichero I/O",                    // 131
    "Ejecuci\xF3n de Procedimiento",  // 132
    "PRCSTCKERROR",                   // 133
    "TRANSUPERROR",                   // 134
    "VARHANDLERROR",                  // 135
    "de Lectura",                     // 136
    "de Escritura",                   // 137
    "de Apertura",                    // 138
    "de Red",                         // 139
    "BADEXPRESION",                   // 140
    "Interno",                        // 141
    "FARHEAPINIERR",                  // 142
    "de Entorno de Pantalla",         // 143
    "INDEXCMDERROR",                  // 144
    "OUTOFMEMORY",                    // 145
    "STRINGTOOLONG",                  // 146
    "SINTAXERROR",                    // 147
    "FEATUREREMOVED",                 // 148
    "DIMSTRUCERROR",                  // 149
    "BADSTRINGTYPE",                  // 150
    "BADFILENUMBER",                  // 151
    "FORMATFAILURE",                  // 152
    "STRCONCATERR",                   // 153
    "MEMORYALLOCERR",                 // 154
    "EXPCALCERROR",                   // 155
    "LOADSTRERROR",                   // 156
    "VARNAMEERROR",                   // 157
    "BADCOMMANDLINE",                 // 158
    "STROUTBOUND",                    // 159
    "MEMTESTERROR",                   // 160
    "FILEOUTBOUND",                   // 161
    "SQLERROR",                       // 162
    "de Datos",                       // 163
    "Fichero no encontrado",          // 164
    "Fichero Existente",              // 165
    "Apertura de Ficheros",           // 166
    "CHILDEXECERROR",                 // 167
    "DATAOUTBOUND",                   // 168
    "FILENOTINIT",                    // 169
    "COMMONCTLERROR",                 // 170
    "DEVICETIMEOUT",                  // 171
    "DEVICEIOERROR",                  // 172
    "SYSTEMCMDERROR",                 // 173
    "Chequeo de usuario",             // 174
    "Permiso denegado",               // 175
    "StructMemError",                 // 176
    "ScreenStructErr",                // 177
    "Memory Leaks",                   // 178
    "Windows Control Error",          // 179
    "Memory Overflow",                // 180
    "Variable ScreenField",           // 181
    "",                               // 182 has no text
    "Datos Existentes",               // 183
    "Solamente Acceso Local",         // 184
    "Soporte Grafico Insuficiente",   // 185
};

// Origin n is entry n - 1; the listed names cover origins 1 to 22 in order, from "STRINGINIT" to
// "HtmlScan".
constexpr std::array<std::string_view, core::kOriginCount> kOrigins = {
    "STRINGINIT", "STRINGASSIGN", "STRCONCAT",  "VARNMASSIGN", "SQLCONNECT",      "SQLEXEC",
    "EXEC_COMPILER", "Malloc-MemAcums", "ExecRunTime", "VarStruct", "ExpExec", "Sort",
    "BufferFld", "DynStrings", "StructFuncs", "FormatStrings", "Streams", "DataFile",
    "LocalLists", "Screens", "Devices", "HtmlScan",
};

}  // namespace

std::string_view error_text(ErrCode code) {
    constexpr ErrCode first = 122;
    // Worked case: 141 gives index 19, "Interno", the assertion exit's text; 186 fails the bound
    // check, and 182 fails the empty check.
    if (code >= first && code < first + kCodeTexts.size() && !kCodeTexts[code - first].empty())
        return kCodeTexts[code - first];
    return "Indefinido";
}

std::string_view origin_name(core::Origin origin) {
    const int i = static_cast<int>(origin);
    // The bound is the table's own size, so i - 1 is always a valid index; origin 0 falls below
    // the range, and error_message then adds no parentheses.
    if (i < 1 || i > core::kOriginCount) return {};
    return kOrigins[static_cast<std::size_t>(i - 1)];
}

}  // namespace vtl::shell
