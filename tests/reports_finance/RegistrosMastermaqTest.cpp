// The accounting system's records without a database: each field at its positions, widths
// counted in bytes of the code page, and the refusals of orders the layout cannot hold; the
// writer of files that only go together.
#include "reports_finance/RegistrosMastermaq.h"
#include "reports_finance/ArquivosEmConjunto.h"
#include "tests/support/CaseValues.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

using namespace exq::reports_finance;
using exq::test::R;

// A complete order that passes RecusaDaOrdem, so a test changes only the field it is about and the
// rest of the record stays known. It is returned by value, so no case sees the changes of another.
OrdemExportada ordemBase()
{
    OrdemExportada o;
    o.cdOS = QStringLiteral("4567");
    o.dsNotaFiscal = QStringLiteral("NF77");
    // Month, day and hour have one digit each, so the expected 20240309 and 07:08:09 also prove
    // the zero padding.
    o.dtOS = QDate(2024, 3, 9);
    // The half second shows that the file drops milliseconds without rounding: the Times case
    // expects 07:08:09, not 07:08:10.
    o.hrOS = QTime(7, 8, 9, 500);
    o.nmPessoa = QStringLiteral("ANA");
    o.nmLogradouro = QStringLiteral("RUA UM");
    o.nmCidade = QStringLiteral("CAMPINAS");
    o.cdCEP = QStringLiteral("13010-000");
    o.sgEstado = QStringLiteral("SP");
    o.temPessoaFisica = true;
    o.cdCPF = QStringLiteral("12345678909");
    // R takes cents: 123450 comes out as 1234.50 in the Total case.
    o.vlTotalOS = R(123450);
    o.vlTotalAvista = R(100000);
    return o;
}

enum class Arquivo { SRC, FMVIM, FMVI2 };

QString registro(Arquivo arquivo, const OrdemExportada& o)
{
    switch (arquivo) {
    case Arquivo::SRC:
        return RegistroSRC(o);
    case Arquivo::FMVIM:
        return RegistroFMVIM(o);
    case Arquivo::FMVI2:
        return RegistroFMVI2(o);
    }
    // Reached only by a value outside the enum. The empty record then fails the size check in the
    // test, since only the two bytes of the line break would be left.
    return {};
}

// A field of a record, by the layout's positions (from 1, both ends included), as the bytes
// the file holds.
struct CasoDeCampo {
    // Also becomes the last part of the test's name, so it must be unique in the table and hold
    // only letters, digits and underscores, as GoogleTest requires.
    const char* nome;
    // Left empty when the base order already shows the field; calling an empty std::function
    // throws, hence the check in the test.
    std::function<void(OrdemExportada&)> muda;
    Arquivo arquivo;
    int de;
    int ate;
    QByteArray esperado;
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of the type. Without
// it a failure would print the raw bytes of the struct.
void PrintTo(const CasoDeCampo& c, std::ostream* os)
{
    *os << c.nome;
}

class CamposMastermaq : public ::testing::TestWithParam<CasoDeCampo> {};

TEST_P(CamposMastermaq, FieldAtItsPositions)
{
    const CasoDeCampo& caso = GetParam();
    OrdemExportada o = ordemBase();
    if (caso.muda)
        caso.muda(o);
    const QByteArray linha = LinhaWindows1252(registro(caso.arquivo, o));
    // The sizes leave out the line break. A value other than SRC and FMVIM is measured as FMVI2,
    // so a new record type needs a branch here as well as in registro.
    const int tamanho = caso.arquivo == Arquivo::SRC     ? kTamanhoSRC
                        : caso.arquivo == Arquivo::FMVIM ? kTamanhoFMVIM
                                                         : kTamanhoFMVI2;
    // Fatal on purpose: with a wrong length the positions below would be shifted and their
    // comparison would say nothing useful. The 2 is for the carriage return and line feed.
    ASSERT_EQ(linha.size(), tamanho + 2);
    EXPECT_TRUE(linha.endsWith("\r\n"));
    // Turns positions from 1 with both ends into an offset and a length: 172 to 211 becomes
    // mid(171, 40).
    EXPECT_EQ(linha.mid(caso.de - 1, caso.ate - caso.de + 1), caso.esperado);
}

QByteArray brancos(int n)
{
    return QByteArray(n, ' ');
}

// The last argument cuts a text longer than the width, so the result has exactly that many bytes.
// Texts given here must be plain ASCII, because the source's own encoding is not the code page;
// accented cases spell out their bytes instead.
QByteArray ajustado(const char* texto, int largura)
{
    return QByteArray(texto).leftJustified(largura, ' ', true);
}

// Limits are tested just below, at and just above the width, as with names of 39, 40 and 41
// letters. Some ranges run past the field on purpose: Name41Cut reads 172 to 213 to show that the
// cut letter does not spill into the two blanks after the name, and InvoiceCut reads on to 17 for
// the same reason. Amounts are right-aligned in 13 bytes with a point, so 123456789 cents gives
// three blanks and 1234567.89.
const CasoDeCampo kCampos[] = {
    // SRC.txt
    {"SrcLeadingBlanks", {}, Arquivo::SRC, 1, 171, brancos(171)},
    {"Name39", [](auto& o) { o.nmPessoa = QString(39, u'N'); }, Arquivo::SRC, 172, 211, QByteArray(39, 'N') + ' '},
    {"Name40", [](auto& o) { o.nmPessoa = QString(40, u'N'); }, Arquivo::SRC, 172, 211, QByteArray(40, 'N')},
    {"Name41Cut", [](auto& o) { o.nmPessoa = QString(40, u'N') + u'X'; }, Arquivo::SRC, 172, 213,
     QByteArray(40, 'N') + "  "},
    {"NameTrimmed", [](auto& o) { o.nmPessoa = QStringLiteral("  ANA  "); }, Arquivo::SRC, 172, 211,
     ajustado("ANA", 40)},
    {"AccentedNameInBytes", [](auto& o) { o.nmPessoa = QStringLiteral("JOÃO ÇÉ"); }, Arquivo::SRC, 172, 211,
     QByteArray("JO\xC3O \xC7\xC9").leftJustified(40, ' ')},
    {"NoName", [](auto& o) { o.nmPessoa.clear(); }, Arquivo::SRC, 172, 213, brancos(42)},
    {"Street", {}, Arquivo::SRC, 214, 253, ajustado("RUA UM", 40)},
    {"City", {}, Arquivo::SRC, 254, 273, ajustado("CAMPINAS", 20)},
    {"CityCut", [](auto& o) { o.nmCidade = QStringLiteral("SAO JOSE DOS CAMPOS DO SUL"); }, Arquivo::SRC, 254, 273,
     QByteArray("SAO JOSE DOS CAMPOS ")},
    {"CepWithHyphen", {}, Arquivo::SRC, 274, 281, QByteArray("13010000")},
    {"CepWithoutHyphen", [](auto& o) { o.cdCEP = QStringLiteral("01001000"); }, Arquivo::SRC, 274, 281,
     QByteArray("01001000")},
    {"NoCep", [](auto& o) { o.cdCEP.clear(); }, Arquivo::SRC, 274, 281, brancos(8)},
    {"State", {}, Arquivo::SRC, 282, 283, QByteArray("SP")},
    {"Cpf", {}, Arquivo::SRC, 284, 301, ajustado("12345678909", 18)},
    {"Cnpj",
     [](auto& o) {
         // The same 18 bytes serve both documents: the 14 digits of the CNPJ are followed by 4
         // blanks, the 11 of the CPF by 7.
         o.temPessoaFisica = false;
         o.cdCPF.clear();
         o.cdCNPJ = QStringLiteral("12345678000195");
     },
     Arquivo::SRC, 284, 301, ajustado("12345678000195", 18)},
    {"BothGivesCpf", [](auto& o) { o.cdCNPJ = QStringLiteral("12345678000195"); }, Arquivo::SRC, 284, 301,
     ajustado("12345678909", 18)},
    {"NeitherGivesBlanks",
     [](auto& o) {
         // The base order has no CNPJ, so clearing the CPF leaves the order without a document.
         o.temPessoaFisica = false;
         o.cdCPF.clear();
     },
     Arquivo::SRC, 284, 301, brancos(18)},
    // FMVIM.txt
    {"MovementLetter", {}, Arquivo::FMVIM, 1, 1, QByteArray("S")},
    {"Invoice", {}, Arquivo::FMVIM, 2, 9, ajustado("NF77", 8)},
    {"InvoiceCut", [](auto& o) { o.dsNotaFiscal = QStringLiteral(" 123456789 "); }, Arquivo::FMVIM, 2, 17,
     QByteArray("12345678") + brancos(8)},
    {"Code4", {}, Arquivo::FMVIM, 18, 25, QByteArray("00004567")},
    {"Code1", [](auto& o) { o.cdOS = QStringLiteral("7"); }, Arquivo::FMVIM, 18, 25, QByteArray("00000007")},
    {"Code8", [](auto& o) { o.cdOS = QStringLiteral("87654321"); }, Arquivo::FMVIM, 18, 25, QByteArray("87654321")},
    {"DoubleZero", {}, Arquivo::FMVIM, 26, 27, QByteArray("00")},
    {"Dates", {}, Arquivo::FMVIM, 28, 43, QByteArray("2024030920240309")},
    {"ZeroFields", {}, Arquivo::FMVIM, 44, 64, QByteArray(21, '0')},
    {"Total", {}, Arquivo::FMVIM, 65, 77, QByteArray("      1234.50")},
    {"Cash", {}, Arquivo::FMVIM, 78, 90, QByteArray("      1000.00")},
    {"TotalZero", [](auto& o) { o.vlTotalOS = R(0); }, Arquivo::FMVIM, 65, 77, QByteArray("         0.00")},
    {"TotalHalf", [](auto& o) { o.vlTotalOS = R(50); }, Arquivo::FMVIM, 65, 77, QByteArray("         0.50")},
    {"TotalNegative", [](auto& o) { o.vlTotalOS = R(-1005); }, Arquivo::FMVIM, 65, 77, QByteArray("       -10.05")},
    {"TotalAboveAMillion", [](auto& o) { o.vlTotalOS = R(123456789); }, Arquivo::FMVIM, 65, 77,
     QByteArray("   1234567.89")},
    {"TotalWidest", [](auto& o) { o.vlTotalOS = R(999999999999); }, Arquivo::FMVIM, 65, 77,
     QByteArray("9999999999.99")},
    {"BlanksAfterAmounts", {}, Arquivo::FMVIM, 91, 103, brancos(13)},
    {"StateOnTheRight", {}, Arquivo::FMVIM, 104, 105, QByteArray("SP")},
    {"OneLetterStatePaddedLeft", [](auto& o) { o.sgEstado = QStringLiteral("X"); }, Arquivo::FMVIM, 104, 105,
     QByteArray(" X")},
    {"BlankRun", {}, Arquivo::FMVIM, 106, 317, brancos(212)},
    {"Times", {}, Arquivo::FMVIM, 318, 333, QByteArray("07:08:0907:08:09")},
    {"ThirdDate", {}, Arquivo::FMVIM, 334, 343, QByteArray(" 20240309 ")},
    {"NoDate", [](auto& o) { o.dtOS = QDate(); }, Arquivo::FMVIM, 28, 43, brancos(16)},
    {"NoTime", [](auto& o) { o.dtOS = QDate(); }, Arquivo::FMVIM, 318, 343, brancos(26)},
    {"Midnight",
     [](auto& o) {
         // Midnight is a valid time and must appear as digits. In NoTime the blanks come from the
         // missing date, although hrOS is still set there.
         o.dtOS = QDate(2024, 12, 31);
         o.hrOS = QTime(0, 0);
     },
     Arquivo::FMVIM, 318, 325, QByteArray("00:00:00")},
    // FMVI2.txt
    {"Complement", {}, Arquivo::FMVI2, 1, 9, QByteArray("S00004567")},
    {"ComplementCode1", [](auto& o) { o.cdOS = QStringLiteral("1"); }, Arquivo::FMVI2, 1, 9, QByteArray("S00000001")},
    // A line break or tab inside a text would split the record.
    {"ControlCharactersBecomeBlanks", [](auto& o) { o.nmLogradouro = QStringLiteral("RUA\r\nDOIS\tB"); }, Arquivo::SRC,
     214, 253, ajustado("RUA  DOIS B", 40)},
};

INSTANTIATE_TEST_SUITE_P(Registros, CamposMastermaq, ::testing::ValuesIn(kCampos),
                         [](const ::testing::TestParamInfo<CasoDeCampo>& caso) {
                             return std::string(caso.param.nome);
                         });

TEST(RecusaMastermaq, CodesAndAmountsTheLayoutCannotHold)
{
    struct Caso {
        std::function<void(OrdemExportada&)> muda;
        bool recusada;
    };
    // The code must have 1 to 8 digits and no sign. An amount must fit 13 characters, and the
    // minus takes one of them: 9999999999.99 and -999999999.99 both fit, while one cent further in
    // either direction needs 14.
    const Caso casos[] = {
        {[](auto& o) { o.cdOS = QStringLiteral("1"); }, false},
        {[](auto& o) { o.cdOS = QStringLiteral("99999999"); }, false},
        {[](auto& o) { o.cdOS = QStringLiteral("100000000"); }, true},
        {[](auto& o) { o.cdOS.clear(); }, true},
        {[](auto& o) { o.cdOS = QStringLiteral("-12"); }, true},
        {[](auto& o) { o.vlTotalOS = R(999999999999); }, false},
        {[](auto& o) { o.vlTotalOS = R(1000000000000); }, true},
        {[](auto& o) { o.vlTotalAvista = R(-100000000000); }, true},
        {[](auto& o) { o.vlTotalAvista = R(-99999999999); }, false},
    };
    for (const Caso& caso : casos) {
        OrdemExportada o = ordemBase();
        caso.muda(o);
        const auto recusa = RecusaDaOrdem(o);
        // The rows have no names, so the code and the total are printed to tell which one failed.
        EXPECT_EQ(recusa.has_value(), caso.recusada) << o.cdOS.toStdString() << " " << o.vlTotalOS.cents();
    }
    OrdemExportada longo = ordemBase();
    longo.cdOS = QStringLiteral("123456789");
    // An accepted order gives an empty text here, which fails the comparison instead of reading a
    // missing value.
    EXPECT_EQ(RecusaDaOrdem(longo).value_or(QString()),
              QStringLiteral("O número da OS 123456789 não cabe nos 8 dígitos dos arquivos da Mastermaq."));
}

TEST(CodePageMastermaq, OneByteEachInWindows1252)
{
    EXPECT_EQ(LinhaWindows1252(QStringLiteral("São")), QByteArray("\x53\xE3\x6F\r\n"));
    // The euro sign sits in the range 0x80 to 0x9F, where Windows-1252 differs from Latin-1; the
    // quotes, the ligature and the ellipsis below are there too.
    EXPECT_EQ(LinhaWindows1252(QStringLiteral("€")), QByteArray("\x80\r\n"));
    // A letter the code page does not have becomes one question mark, so the fields after it keep
    // their positions.
    EXPECT_EQ(LinhaWindows1252(QStringLiteral("Ā")), QByteArray("\x3F\r\n"));
    EXPECT_EQ(LinhaWindows1252(QStringLiteral("“Œ”…")), QByteArray("\x93\x8C\x94\x85\r\n"));
    // A character beyond the first plane is two units: two bytes, so the width still holds.
    EXPECT_EQ(LinhaWindows1252(QStringLiteral("a😀b")), QByteArray("a??b\r\n"));
    EXPECT_EQ(LinhaWindows1252(QString()), QByteArray("\r\n"));
}

class ArquivosJuntos : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(pasta.isValid()); }
    QByteArray le(const QString& nome)
    {
        QFile f(pasta.filePath(nome));
        // The marker tells a missing file from an empty one, which the tests must distinguish.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<sem arquivo>");
    }
    void grava(const QString& nome, const QByteArray& bytes)
    {
        QFile f(pasta.filePath(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Every entry of the folder, hidden ones too.
    QStringList conteudo() const
    {
        return QDir(pasta.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
    QTemporaryDir pasta;
    // Kept in alphabetical order because conteudo() sorts by name and is compared with this list.
    // The first argument of escreve is an index into it.
    const QStringList nomes{QStringLiteral("A.txt"), QStringLiteral("B.txt"), QStringLiteral("C.txt")};
};

TEST_F(ArquivosJuntos, ReplaceTheEarlierFilesAndLeaveNothingElse)
{
    // Only B.txt exists beforehand, so one run covers both replacing a file and creating one.
    grava(QStringLiteral("B.txt"), "antigo");
    {
        ArquivosEmConjunto arquivos(pasta.path(), nomes);
        arquivos.escreve(0, "a1");
        arquivos.escreve(1, "b1");
        // Goes back to the first file after the second was written: each file keeps its own
        // content, and the pieces are joined in order as a1a2.
        arquivos.escreve(0, "a2");
        // Until the end the folder shows the earlier files only.
        EXPECT_EQ(le(QStringLiteral("B.txt")), QByteArray("antigo"));
        EXPECT_EQ(le(QStringLiteral("A.txt")), QByteArray("<sem arquivo>"));
        arquivos.conclui();
    }
    EXPECT_EQ(le(QStringLiteral("A.txt")), QByteArray("a1a2"));
    EXPECT_EQ(le(QStringLiteral("B.txt")), QByteArray("b1"));
    // Nothing was written to the third name, yet the file must exist and be empty; if it were
    // missing, le would return its marker.
    EXPECT_EQ(le(QStringLiteral("C.txt")), QByteArray());
    EXPECT_EQ(conteudo(), nomes);
}

TEST_F(ArquivosJuntos, AWriterDroppedUnfinishedLeavesTheFolderAsItWas)
{
    grava(QStringLiteral("A.txt"), "antigo");
    {
        ArquivosEmConjunto arquivos(pasta.path(), nomes);
        // The block ends without conclui, so destroying the writer must discard what was written,
        // along with any working file.
        arquivos.escreve(0, "novo");
    }
    EXPECT_EQ(conteudo(), QStringList{QStringLiteral("A.txt")});
    EXPECT_EQ(le(QStringLiteral("A.txt")), QByteArray("antigo"));
}

TEST_F(ArquivosJuntos, ANameThatCannotBeReplacedGivesTheFirstFilesBack)
{
    grava(QStringLiteral("A.txt"), "antigo A");
    // The second name is a folder: the first file was already replaced when its turn comes.
    ASSERT_TRUE(QDir(pasta.path()).mkdir(QStringLiteral("B.txt")));
    try {
        ArquivosEmConjunto arquivos(pasta.path(), nomes);
        arquivos.escreve(0, "novo A");
        arquivos.conclui();
        FAIL() << "a folder took the name of a file";
    } catch (const ErroDeGravacao& erro) {
        // Only the start and the end are compared, because the folder's path in between changes
        // with each run.
        EXPECT_TRUE(erro.mensagem().startsWith(QStringLiteral("Não foi possível gravar o arquivo B.txt na pasta ")))
            << erro.mensagem().toStdString();
        EXPECT_TRUE(erro.mensagem().endsWith(QStringLiteral("Nenhum arquivo da pasta foi alterado.")));
    }
    EXPECT_EQ(le(QStringLiteral("A.txt")), QByteArray("antigo A"));
    EXPECT_TRUE(QFileInfo(pasta.filePath(QStringLiteral("B.txt"))).isDir());
    // C.txt was not created, and no working or backup copy stays behind.
    EXPECT_EQ(conteudo(), (QStringList{QStringLiteral("A.txt"), QStringLiteral("B.txt")}));
}

TEST_F(ArquivosJuntos, AFolderThatIsGoneTakesNoFile)
{
    const QString foi = pasta.filePath(QStringLiteral("removida"));
    // The folder was never created, so the constructor itself must throw, before anything is
    // written. The empty listing afterwards shows that it does not create the folder either.
    EXPECT_THROW(ArquivosEmConjunto(foi, nomes), ErroDeGravacao);
    EXPECT_TRUE(conteudo().isEmpty());
}

} // namespace
