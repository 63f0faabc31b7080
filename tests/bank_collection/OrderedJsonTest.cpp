// The ordered JSON writer (member order kept, a name allowed twice, RFC 8259 escaping) and
// the reader by dotted path.
#include "bank_collection/webapi/OrderedJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

using exq::json::OrderedJson;

TEST(OrderedJson, KeepsOrderAndRepeatedNamesAndEscapesStrings)
{
    OrderedJson inner = OrderedJson::object();
    inner.add(QStringLiteral("mensagem"), QStringLiteral("primeira"));
    inner.add(QStringLiteral("mensagem"), QStringLiteral("segunda"));
    OrderedJson root = OrderedJson::object();
    // "z" is added before "a" on purpose: QJsonObject sorts its keys, so a writer built on it
    // would swap them and also drop the repeated "mensagem".
    root.add(QStringLiteral("z"), QStringLiteral("último"));
    root.add(QStringLiteral("a"), std::move(OrderedJson::array().append(std::move(inner))));
    root.add(QStringLiteral("vazio"), OrderedJson::object());
    EXPECT_EQ(root.toCompact(),
              QByteArray(R"({"z":"último","a":[{"mensagem":"primeira","mensagem":"segunda"}],"vazio":{}})"));

    struct Case {
        QString text;
        QByteArray json;
    } cases[] = {
        {QStringLiteral("aspas \" e barra \\"), R"("aspas \" e barra \\")"},
        {QStringLiteral("a/b"), R"("a/b")"},
        {QStringLiteral("linha\r\nnova\ttab\b\f"), R"("linha\r\nnova\ttab\b\f")"},
        {QString(QChar(0x01)) + QChar(0x1F), R"("\u0001\u001f")"},
        {QStringLiteral("ção €"), "\"" + QStringLiteral("ção €").toUtf8() + "\""},
    };
    for (const Case& c : cases) {
        const QByteArray written = OrderedJson::text(c.text).toCompact();
        EXPECT_EQ(written, c.json) << c.json.toStdString();
        // What was written reads back as the same text.
        const QJsonDocument back = QJsonDocument::fromJson("[" + written + "]");
        // The written string was wrapped in brackets to make a whole document, so the text is the
        // first element of an array.
        EXPECT_EQ(back.array().at(0).toString(), c.text);
    }
}

TEST(OrderedJson, ReadsTextsByDottedPathWithIndexes)
{
    const QJsonDocument doc = QJsonDocument::fromJson(
        R"({"data":{"itens":[{"codigo":"A1","n":7,"x":1.5,"ok":true},{"codigo":null}],"qr":null,"obj":{"k":"v"}}})");
    const QJsonValue root = doc.object();
    // Numbers and booleans come back as text and an object as compact JSON. A null, a missing
    // name, an index past the end, an index that is not a number, a name asked of an array or an
    // index asked of an object gives an empty text, so callers cannot tell these apart.
    struct Case {
        const char* path;
        const char* text;
    } cases[] = {
        {"data.itens[0].codigo", "A1"},
        {"data.itens[0].n", "7"},
        {"data.itens[0].x", "1.5"},
        {"data.itens[0].ok", "true"},
        {"data.itens[1].codigo", ""},
        {"data.itens[2].codigo", ""},
        {"data.qr.emv", ""},
        {"data.nada.mais", ""},
        {"data.obj", R"({"k":"v"})"},
        {"data.itens.codigo", ""},
        {"data.obj[0]", ""},
        {"data.itens[x]", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(exq::json::textAt(root, QString::fromLatin1(c.path)), QString::fromUtf8(c.text)) << c.path;
}

} // namespace
