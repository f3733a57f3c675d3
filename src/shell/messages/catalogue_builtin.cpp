/*
 * Holds the built-in catalogue texts as four constant segments and hands one out by number; the
 * catalogue lookup splits a segment into entries. Each entry is a four-digit key, one blank and
 * its text. Only a tab followed by four digits and a blank ends an entry, so tabs inside a text
 * followed by anything else stay in it, as in 0033 and in 0110, 0111 and 0120. A key counts only
 * where an entry starts, and keys a segment lacks, such as 0069 or 0102, give the empty text.
 */
#include "shell/messages/catalogue_builtin.h"

namespace vtl::shell {

namespace {

// Entries are "key text", separated by tabs; the fourth segment holds the
// application's own messages and begins with a tab.
constexpr std::string_view kSegment1 =
    "0001 Error al inicializar la Memoria"
    "\t0002 Error al efectuar la inicializacion"
    "\t0003 Errores de Memoria detectados"
    "\t0004 Fichero no encontrado:%s"
    "\t0005 Proceso Completado Satisfactoriamente"
    "\t0006 Cancelado por el Usuario"
    "\t0007 Datos no Encontrados"
    "\t0008 Precauci\xF3n "
    "\t0009 Error "
    "\t0010 No definido"
    "\t0011 Ss,Nn"
    "\t0012 Mensaje Informativo"
    "\t0013 Alerta de Mensaje Fatal"
    "\t0014 Solicitud de Informaci\xF3n"
    "\t0015 Permiso denegado"
    "\t0016 Proceso en progreso....."
    "\t0017 Parametros incorrectos para campo de pantalla%s\r\n (%s)"
    "\t0018 Posible perdida de datos. Por favor confirmar"
    "\t0019 ,.'0123456789,-D',' NS','  ,NO,SI'"
    "\t0020 Cancelar"
    "\t0021 Error de conexi\xF3n SQL"
    "\t0022 Mantenimiento de Ficheros,Captura de Datos"
    "\t0023 Clave no encontrada,Fin de fichero,,,Clave incorrecta,Clave Repetida,Datos Cambiados. Grabaci\xF3n canceleda,Datos Cambiados. Confirmar,Contrase\xF1" "as no coinciden"
    "\t0024 Modificaci\xF3n de Clave descartada"
    "\t0025 \xBF" "Anular Registro(s)?"
    "\t0026 Visualizar,Insertar,Eliminar,Buscar"
    "\t0027 Datos Cabecera,Tipo de Documento,Busqueda [AvPag/RePag],Edicion [AvPag/RePag],Edicion de lineas,Edicion de res\xFAmen,Datos grabados,Nueva alta,Modificaci\xF3n,Modo Inserci\xF3n,Modo Mantenimiento,Impresi\xF3n Desact.,Impresi\xF3n Activada,Solo Consulta"
    "\t0028 Nuevo,Inic.,Ant.,Sig.,Ult.,Buscar,Grabar,Borrar"
    "\t0029 Cancelar,Buscar,Grabar,Insertar,Anular Lin.,Importar,Anular Doc.,Modo Impr."
    "\t0030 Cancelar,PgAnt.,PgSig.,Grabar,Insertar,Anular,Importar,Modo"
    "\t0031 Proceso no definido"
    "\t0032 Aun hay ventanas abiertas (%i Pantallas, %i Ventanas)"
    "\t0033 Recuerde sus Copias de Seguridad\t\n\r\xBF" "Desea Cerrar la aplicacion? (%i Pantallas, %i Ventanas)"
    "\t0034 Selecci\xF3n de Aplicaci\xF3n"
    "\t0035 Debe efectuar una configuraci\xF3n en la carpeta por defecto.\r\nConsulte la documentaci\xF3n"
    "\t0036 %s (Aplicaci\xF3n desconocida)"
    "\t0037 Solo disponible en Busqueda"
    "\t0038 Solo disponible en Modo Mantenimiento,Para a\xF1" "adir datos es recomendable usar el mode de Inserci\xF3n"
    "\t0039 \xBF" "Continuar?";

// Keys from "0040" up to, but not including, "0089" are routed here by comparing the key text.
// Entries 0060 to 0068 each hold two comma fields, a description with %s and a bare %s. Entry 0076
// has ten %s placeholders, which msg_format fills in order, leaving any that lack an argument
// empty.
constexpr std::string_view kSegment2 =
    "0040 \xBF" "Desea ver Incidencias?"
    "\t0041 Pagina Html no definida"
    "\t0042 Error en Html Parser/Nav"
    "\t0043 Html environ initialization Error"
    "\t0044 DefParms File Load Error"
    "\t0045 Parsing page Error"
    "\t0046 Control Command Error"
    "\t0047 Form Log failure"
    "\t0048 Query Params Error"
    "\t0049 Escoja Selecci\xF3n"
    "\t0050 Sobreescribir?"
    "\t0051 Confirmaci\xF3n de Transacci\xF3n"
    "\t0052 No se ha definido ning\xFAn modo de Transacci\xF3n"
    "\t0053 No se ha definido ninguna tabla de Transacci\xF3n"
    "\t0054 tabla SQL externa no definida"
    "\t0055 Datos de Transacci\xF3n necesarios"
    "\t0056 'Nombre del Archivo:':'A40'"
    "\t0057 L\xEDmites de Transacci\xF3n"
    "\t0058 Ventana de Importaci\xF3n"
    "\t0059 Eliminando %s en %s,Actualizando %s en %s"
    "\t0060 Todos (%s),%s"
    "\t0061 Ficheros de Estructura (%s),%s"
    "\t0062 Ficheros de Pantalla (%s),%s"
    "\t0063 Ficheros de Plantilla de Impresi\xF3n (%s),%s"
    "\t0064 Ficheros de Procedimientos (%s),%s"
    "\t0065 Ficheros de Selecci\xF3n de Aplicaci\xF3n (%s),%s"
    "\t0066 Ficheros de Men\xFA (%s),%s"
    "\t0067 Ficheros PDF (%s),%s"
    "\t0068 Ficheros de Texto (%s),%s"
    "\t0070 Ayuda"
    "\t0071 P\xE1ginas de Ayuda"
    "\t0072 Pagina de Ayuda no definida"
    "\t0073 Ventana Desconocida %s"
    "\t0074 Variables y Funciones"
    "\t0075 Acerca de"
    "\t0076 Ventalio, programa de facturaci\xF3n y punto de venta (%s)\r\n\r\n%s\r\n\r\nVersion %s (%s %s %s %s)\r\n\r\nEjecutable:%s\r\nCarpeta Def:%s\r\nCarpeta Comun:%s"
    "\t0077 AvPag/RePag Disp."
    "\t0080 (Mayor que),(Menor que), (Igual a),(Desde),(Hasta),(Distinto de)"
    "\t0081 Captura de Limites de Informe"
    "\t0082 Selecci\xF3n de Dispositivo"
    "\t0083 Vel.:,Paridad:,Lineas:,Ancho:,Paso:,Mostrar"
    "\t0084 No se ha seleccionado nada"
    "\t0085 Selecci\xF3n de Tabla"
    "\t0086 Selecci\xF3n de Campos de Limites"
    "\t0087 Actualizacion Relacional"
    "\t0088 Selecci\xF3n de Fichero";

// Every key text from "0089" to "0999" is routed here, so a key such as 0500 is searched in this
// segment and not found. In 0110, 0111 and 0120 the quoted items begin with one or two tabs; those
// tabs are followed by letters or a quote, not by four digits and a blank, so they stay in the
// text instead of ending the entry.
constexpr std::string_view kSegment3 =
    "0089 Relativa,Secuencial,Delimitada,Listado"
    "\t0090 Acceso a Datos"
    "\t0091 'Servidor:':'A30'::%s,'Base:':'A30'::%s,'Usuario:':'A30'::%s,'Contrase\xF1" "a:':'P30'::%s,'Recordar (S/N):':'L1'"
    "\t0092 'Servidor:':'A30'::%s,'Base:':'A30','Usuario:':'A30'::'postgres','Contrase\xF1" "a:':'P30'"
    "\t0093 'Servidor:':'A30'::%s,'Usuario:':'A30'::'postgres','Contrase\xF1" "a:':'P30'"
    "\t0094 'Tipo de Actualizaci\xF3n Relacional:':'N1'"
    "\t0095 'Fichero:':'A255'::'%s','Modo a\xF1" "adir:':'L1'::'1'"
    "\t0096 Selecci\xF3n de Campos"
    "\t0097 \xBFSalvar esta Configuraci\xF3n?"
    "\t0098 Selecci\xF3n de Transacci\xF3n"
    "\t0099 Expresion de Actualizaci\xF3n"
    "\t0100 'Expresion de Actualizaci\xF3n:':'A256'"
    "\t0101 Contados %s registros en %s"
    "\t0110 'Informes','\tCrear Nuevo,[$]','\tInformes,[$]%APNAME%report.ppn'"
    "\t0111 'Transacciones','\tExportaciones','\t\tRelativa,[$]4','\t\tSecuencial,[$]20','\t\tDelimitada,[$]52','\t\tListado,[$]16404','\tImportaciones','\t\tRelativa,[$]5','\t\tSecuencial,[$]21','\t\tDelimitada,[$]53','\tInternas','\t\tContador,[$]128','\t\tActualizacion,[$]1','\t\tActualizacion Relacional,[$]3','\t\tDesactualizacion Relacional,[$]11','\t\tAnulacion,[$]8','\tPredefinidas,[$]0'"
    "\t0112 Un Programa Externo ha terminado con un error %s"
    "\t0113 'Titulo del Documento:':'A40','Multilinea:':'L1','Evitar en menu:':'L1'"
    "\t0114 Selection de Informe"
    "\t0115 Ultima sesion interrumpida. Recuperacion de datos"
    "\t0116 'Nueva Aplicacion:':'A20'"
    "\t0117 'Enero,Febrero,Marzo,Abril,Mayo,Junio,Julio,Agosto,Septiembre,Octubre,Noviembre,Diciembre','[D] de [M] de [Y]'"
    "\t0118 'Carpeta Servidor SQL:':'A50'::'%s','Carpeta LAN:':'A50'::'%s'"
    "\t0119 'Reorganizacion,Reorg'"
    "\t0120 'Ayuda','\tAyuda,Help','\tAcerca de,Help About'"
    "\t0121 Solo se realiz\xF3 la copia del Servidor"
    "\t0130 Salir,Imprimir,Grabar";

// Keys above "0999" by text comparison land here. Because the segment starts with a tab, 1001 is
// found at offset 1 and accepted through the tab rule rather than the start-of-segment rule.
// Absent keys such as 1005, or keys past 1012, give the empty text.
constexpr std::string_view kSegment4 =
    "\t1001 N\xBA de Factura existente. Cambie el N\xFAmero"
    "\t1002 Datos en Registro no encontrados"
    "\t1003 Datos redundantes. %s registros identicos. \xBF" "Confirmar Anulaci\xF3n?"
    "\t1010 Facturaci\xF3n general,Facturaci\xF3n semanal,Facturaci\xF3n quincenal,Facturaci\xF3n mensual,Facturaci\xF3n trimestral"
    "\t1011 N\xBA" "FACTURA,SERIE,CLIENTE"
    "\t1012 ALBARA_VENTAS,REGISTRO,VENCIMIENTOS";
}  // namespace

// Numbers outside 1 to 4 give an empty segment, in which every search fails, so the lookup answers
// the empty text.
std::string_view catalogue_segment(int n) {
    switch (n) {
        case 1: return kSegment1;
        case 2: return kSegment2;
        case 3: return kSegment3;
        case 4: return kSegment4;
        default: return {};
    }
}

}  // namespace vtl::shell
