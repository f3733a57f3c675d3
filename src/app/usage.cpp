/*
 * Answers three things main needs before the runtime starts: whether an argument asks for help,
 * the fixed help text in code page 1252 (main converts it to UTF-8 before printing), and one
 * warning line on standard error for each unknown switch the command-line module finds. None of
 * them reads or changes the runtime's state, so they can run before the core starts.
 */
#include "app/usage.h"

#include <cstdio>
#include <string>

#include "core/cmdline.h"
#include "platform/text_codec.h"

namespace vtl::app {

bool usage_requested(int argc, const char* const* argv) {
    // Index 0 is the program name and is skipped. The match is exact and case-sensitive, so
    // "/Help" or "--HELP" do not count, and a help word anywhere among the arguments wins over
    // everything else.
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--help" || a == "-h" || a == "/?" || a == "-?" || a == "/HELP" || a == "/help") return true;
    }
    return false;
}

std::string_view usage_text() {
    // Each literal is split where a hex escape is followed by a letter that is itself a hex digit
    // (as in "c\xF3" "digo"), because otherwise the escape would take that letter in.
    return "Uso: ventalio [/OPCION:VALOR ...]\n"
           "\n"
           "Opciones (tambi\xE9n -OPCION:VALOR, --OPCION:VALOR u OPCION=VALOR):\n"
           "  /? /HELP           esta ayuda\n"
           "  /APNAME:COD        c\xF3" "digo de la aplicaci\xF3n (sus dos primeras letras nombran sus ficheros)\n"
           "  /APSTART:MENU      men\xFA de inicio (la aplicaci\xF3n usa P0MENU)\n"
           "  /DPATH:'CARPETA'   carpeta de definiciones\n"
           "  /SCRWID:N          ancho de pantalla, le\xED" "do por la aplicaci\xF3n\n"
           "  /SCRHIG:N          alto de pantalla, le\xED" "do por la aplicaci\xF3n\n"
           "  /INPUT:'FICHERO'   \xF3rdenes de ventana, una por l\xEDnea, antes del men\xFA\n"
           "  /OUTPUT:'FICHERO'  registro de los valores aceptados y de los dispositivos elegidos\n"
           "  /FILE:NOMBRE       fichero, le\xED" "do por la aplicaci\xF3n\n"
           "  /INDEX:N           \xEDndice, le\xED" "do por la aplicaci\xF3n\n"
           "  /DEVICE:NOMBRE     dispositivo, le\xED" "do por la aplicaci\xF3n\n"
           "  /RUN:'ORDEN'       orden de ventana que se ejecuta en lugar del men\xFA\n"
           "  /MODE:MODO         ADMIN o PRNTOFILE (la impresora escribe en un fichero)\n"
           "  /TRACE:N           bits de traza (el bit 1 siempre activo)\n"
           "  /CONFIG:NOMBRE     configuraci\xF3n, le\xED" "da por la aplicaci\xF3n\n"
           "  /HOST:NOMBRE       servidor de datos, le\xED" "do por la aplicaci\xF3n\n"
           "  /DATABASE:NOMBRE   base de datos, le\xED" "da por la aplicaci\xF3n\n"
           "  /USER:NOMBRE       usuario, le\xED" "do por la aplicaci\xF3n\n"
           "  /PASSW:CLAVE       contrase\xF1" "a, le\xED" "da por la aplicaci\xF3n\n"
           "\n"
           "Un valor termina en \":\", un espacio, \"&\" o \"/\" y se lee en may\xFAsculas salvo que vaya\n"
           "entre comillas; las rutas de Linux y las \xF3rdenes se escriben entre comillas simples:\n"
           "  ventalio \"/DPATH:'/srv/tienda/defs'\" \"/RUN:'PrcExec X.PDC'\"\n"
           "\n"
           "Sin pantalla (VENTALIO_UI=headless, o sin DISPLAY ni WAYLAND_DISPLAY) los mensajes\n"
           "van a la salida de errores.\n";
}

void warn_unknown_options(std::string_view command_line) {
    for (const std::string& name : core::cmdline_unknown_options(command_line)) {
        // The line is built in code page 1252, like the usage text, and converted only when
        // written. A command line with no unknown switch writes nothing.
        const std::string line = "Aviso: opci\xF3n desconocida " + name + ", se ignora\n";
        std::fputs(platform::cp1252_to_utf8(line).c_str(), stderr);
    }
}

}  // namespace vtl::app
