#include "app/usage.h"

namespace vtl::app {

bool usage_requested(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--help" || a == "-h" || a == "/?" || a == "-?" || a == "/HELP" || a == "/help") return true;
    }
    return false;
}

std::string_view usage_text() {
    return "Uso: ventalio [/OPCION:VALOR ...]\n"
           "\n"
           "Opciones (tambi\xE9n -OPCION:VALOR, --OPCION:VALOR u OPCION=VALOR):\n"
           "  /APNAME:COD      c\xF3" "digo de la aplicaci\xF3n (sus dos primeras letras nombran sus ficheros)\n"
           "  /DPATH:'CARPETA' carpeta de definiciones\n"
           "  /RUN:'ORDEN'     orden de ventana que se ejecuta en lugar del men\xFA\n"
           "  /INPUT:'FICHERO' \xF3rdenes de ventana, una por l\xEDnea, antes del men\xFA\n"
           "  /OUTPUT:'FICHERO' registro de los valores aceptados\n"
           "  /MODE:PRNTOFILE  la salida de impresora va a un fichero\n"
           "  /TRACE:N         bits de traza\n"
           "\n"
           "Un valor termina en \":\", un espacio, \"&\" o \"/\" y se lee en may\xFAsculas salvo que vaya\n"
           "entre comillas; las rutas de Linux y las \xF3rdenes se escriben entre comillas simples:\n"
           "  ventalio \"/DPATH:'/srv/tienda/defs'\" \"/RUN:'PrcExec X.PDC'\"\n"
           "\n"
           "Sin pantalla (VENTALIO_UI=headless, o sin DISPLAY ni WAYLAND_DISPLAY) los mensajes\n"
           "van a la salida de errores.\n";
}

}  // namespace vtl::app
