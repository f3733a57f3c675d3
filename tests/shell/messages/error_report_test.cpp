/*
 * Checks the texts of errors and messages. error_text maps a code to its text, with "Indefinido"
 * for a code it does not know. error_message adds the origin of a raised pending error and the
 * last error text, or gives that text alone for some codes. error_show writes its box to stderr
 * headless and clears the error text afterwards. Headless boxes answer 0, and msg finds built-in
 * texts by four-digit key.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/core_fixture.h"
#include "core/env_table.h"
#include "core/pending_error.h"
#include "shell/messages/catalogue.h"
#include "shell/messages/error_report.h"
#include "shell/messages/error_text.h"

namespace vtl::shell {
namespace {

using ErrorReportTest = test::CoreTest;

TEST(ErrorText, CodesAndOrigins) {
    const std::pair<int, const char*> cases[] = {
        {122, "Cancelado por el usuario"}, {145, "OUTOFMEMORY"}, {164, "Fichero no encontrado"},
        {182, "Indefinido"},               {185, "Soporte Grafico Insuficiente"}, {186, "Indefinido"},
        {121, "Indefinido"},               {0xFFFF, "Indefinido"}};
    // Codes with no text of their own, such as 121, 182, 186 and 0xFFFF, read "Indefinido".
    for (auto& [code, text] : cases) EXPECT_EQ(error_text(code), text) << code;
    EXPECT_EQ(origin_name(core::Origin::StringInit), "STRINGINIT");
    EXPECT_EQ(origin_name(core::Origin::MallocMemAcums), "Malloc-MemAcums");
    EXPECT_EQ(origin_name(core::Origin::HtmlScan), "HtmlScan");
    EXPECT_EQ(origin_name(core::Origin::None), "");
}

TEST_F(ErrorReportTest, MessagesCarryOriginAndLastErrorText) {
    EXPECT_EQ(error_message(145), "Error OUTOFMEMORY");
    core::env_set_error_text(0, core::strval_of("Importe"), false);
    // For 126 a stored error text replaces the message. Once the text is deleted, the fixed "Datos
    // incorrectos" comes back.
    EXPECT_EQ(error_message(126), "Importe");
    core::env_delete(core::env::kEnvVar, core::env::kErrorText);
    EXPECT_EQ(error_message(126), "Datos incorrectos");
    // After the raise with origin DataFile, the message reads base text, origin in brackets, then
    // ": " and the error text.
    core::err_raise(1, core::Origin::DataFile, 164);
    core::env_set_error_text(0, core::strval_of("VTDICC.DAT"), false);
    EXPECT_EQ(error_message(164), "Error Fichero no encontrado(DataFile): VTDICC.DAT");
    // After 164 was raised, kPendingCode resolves to 164's base text.
    EXPECT_EQ(error_base_text(kPendingCode), "Fichero no encontrado");
    EXPECT_EQ(error_base_text(0), "Proceso Completado Satisfactoriamente");
    EXPECT_EQ(error_base_text(7), "Precauci\xF3n ");
}

TEST_F(ErrorReportTest, ErrorShowWritesTheBoxAndClearsTheErrorText) {
    core::env_set_error_text(0, core::strval_of("detalle"), false);
    ::testing::internal::CaptureStderr();
    error_show(147);
    const std::string shown = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(shown, "Alerta de Mensaje Fatal: Error SINTAXERROR: detalle\n");
    // Showing the box empties the error text, so a later message does not repeat "detalle".
    EXPECT_EQ(core::env_get(core::env::kEnvVar, core::env::kErrorText).len, 0);
}

TEST_F(ErrorReportTest, HeadlessBoxesAnswerAsNotShown) {
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(message_box("texto", "", 0), 0);
    EXPECT_EQ(confirm("\xBFSeguro?"), 0);
    const std::string shown = ::testing::internal::GetCapturedStderr();
    // Both boxes print with the same caption and return 0. The bytes on stderr differ from those
    // passed in, because each byte above 127 comes out as two.
    EXPECT_EQ(shown, "Solicitud de Informaci\xC3\xB3n: texto\nSolicitud de Informaci\xC3\xB3n: \xC2\xBFSeguro?\n");
}

TEST(Catalogue, BuiltinLookupMatchesKeysAtEntryStartsOnly) {
    const std::pair<const char*, const char*> cases[] = {
        // Texts keep their own tabs: the close question whole, the menu
        // branches with their depths.
        {"0033", "Recuerde sus Copias de Seguridad\t\n\r\xBF" "Desea Cerrar la aplicacion? (%i Pantallas, %i Ventanas)"},
        {"0069", ""},
        {"0005", "Proceso Completado Satisfactoriamente"},
        {"0001", "Error al inicializar la Memoria"},
        {"1012", "ALBARA_VENTAS,REGISTRO,VENCIMIENTOS"},
        {"0999", ""},
        {"0120", "'Ayuda','\tAyuda,Help','\tAcerca de,Help About'"},
        {"0130", "Salir,Imprimir,Grabar"},
        // "0123" appears inside 0019's text but is not a key.
        {"0123", ""},
    };
    // A key matches only where an entry starts. An unknown key, or one found only inside another
    // entry's text, gives an empty text.
    for (auto& [key, text] : cases) EXPECT_EQ(std::string(msg(key).view()), text) << key;
    // A key followed by text: with no module loaded this lookup gives the text after the key.
    EXPECT_EQ(std::string(msg("0117 Enero").view()), "Enero");
}

}  // namespace
}  // namespace vtl::shell
