/*
 * Prepares the database and the deployment settings that boleto generation reads, then lets tests
 * create invoices and addresses, run a bank's generator and inspect the rows it wrote. SetUp pins
 * the clock and seeds every bank in bancos() before a test body runs, so a test changes just the
 * settings it is about. The setting names are built from the same bank word in the seeding and in
 * gera(), which is what ties a generator to its parameters. Counters and row dumps are read
 * straight from the tables, so results can be compared before and after a call.
 */
#include "tests/bank_collection/BoletoFixture.h"

#include "core/Local.h"
#include "platform/db/Query.h"

#include <QSqlRecord>

namespace exq::test {

// The 250 milliseconds let a test see whether a stored time keeps its fraction.
const QDateTime BoletoTest::kAgora(QDate(2025, 3, 1), QTime(10, 30, 15, 250));
const QString BoletoTest::kCpf = QStringLiteral("52998224725");
const QString BoletoTest::kCnpj = QStringLiteral("11222333000181");

// Each word starts with a blank because it is appended directly to BOLETO ADM: " BB" gives BOLETO
// ADM BB. Without the blank the seeded names and the prefix passed by gera() would change together
// and no longer have the form written out for each bank below.
const std::vector<BoletoTest::Membro>& BoletoTest::bancos()
{
    static const std::vector<Membro> lista{
        {" BRADESCO", &boleto::GerarBoletoBradesco, "braBoleto"},
        {" BB", &boleto::GerarBoletoBB, "bbBoleto"},
        {" GRAFENO", &boleto::GerarBoletoGrafeno, "graBoleto"},
        {" SOFISA", &boleto::GerarBoletoSofisa, "sofisaBoleto"},
        {" C6", &boleto::GerarBoletoC6, "c6Boleto"},
        {" SANTANDER", &boleto::GerarBoletoSantander, "sanBoleto"},
        {" SAFRA", &boleto::GerarBoletoSafra, "safraBoleto"},
    };
    return lista;
}

// Deleting first makes this a replacement, so calling it twice for one name leaves a single row.
// An invalid QVariant leaves a row whose text is NULL, which is not the same as having no row.
void parametroDeBoleto(db::Connection& c, const QString& nome, const QVariant& texto)
{
    c.exec(QStringLiteral("DELETE FROM cntParametro WHERE nmParametro = :n"), {{":n", nome}});
    c.exec(QStringLiteral("INSERT INTO cntParametro (nmParametro, vlTexto) VALUES (:n, :t)"),
           {{":n", nome}, {":t", texto}});
}

// The number goes into vlReal. Because the old row is deleted first, a text set earlier under the
// same name is lost.
void parametroRealDeBoleto(db::Connection& c, const QString& nome, double valor)
{
    c.exec(QStringLiteral("DELETE FROM cntParametro WHERE nmParametro = :n"), {{":n", nome}});
    c.exec(QStringLiteral("INSERT INTO cntParametro (nmParametro, vlReal) VALUES (:n, :v)"),
           {{":n", nome}, {":v", valor}});
}

namespace {

// The rows every beneficiary has, under a prefix.
void comuns(db::Connection& c, const QString& p, const QString& cedente, const QString& instrucao)
{
    parametroDeBoleto(c, p + QStringLiteral(" - Local de Pagamento"), QStringLiteral("Pagável em qualquer banco"));
    parametroDeBoleto(c, p + QStringLiteral(" - Cedente"), cedente);
    parametroDeBoleto(c, p + QStringLiteral(" - CNPJ do Cedente"), QStringLiteral("11.222.333/0001-81"));
    parametroDeBoleto(c, p + QStringLiteral(" - Espécie Doc."), QStringLiteral("DM"));
    parametroRealDeBoleto(c, p + QStringLiteral(" - Num. Espécie Doc."), 2);
    // The pattern carries %1 for the instruction number. With "Instrução %1 BB" the first row
    // reads "Instrução 1 BB", so a printed line shows both its position and its bank.
    for (int i = 1; i <= 6; ++i)
        parametroDeBoleto(c, p + QStringLiteral(" - Instrucoes%1").arg(i), instrucao.arg(i));
}

} // namespace

// Needs an open database and a ready Local->Implantacao, since it writes to both. The rows common
// to all banks come first, then each bank's own account data.
void semeiaBeneficiarios(db::Connection& c)
{
    Local->Implantacao->setValue(QString::fromLatin1(boleto::kDefaultPostalCodeSetting), QStringLiteral("60000-000"));
    Local->Implantacao->setValue(QString::fromLatin1(boleto::kSafraPixHostSetting), QStringLiteral("qr.bancoexem.com"));
    const auto parametro = [&c](const QString& nome, const QString& valor) { parametroDeBoleto(c, nome, valor); };
    for (const BoletoTest::Membro& b : BoletoTest::bancos()) {
        const QString banco = QString::fromLatin1(b.palavra);
        const QString p = QStringLiteral("BOLETO ADM") + banco;
        comuns(c, p, QStringLiteral("Funerária Exemplo Ltda"), QStringLiteral("Instrução %1") + banco);
        parametro(p + QStringLiteral(" - Endereço Cedente"), QStringLiteral("Rua das Flores, 100"));
        // The blanks around the N are deliberate data: semeiaCemiterioVenda stores the same
        // setting without them, so both forms get read.
        parametro(p + QStringLiteral(" - Aceite"), QStringLiteral(" N "));
    }
    // This prefix gets the six instruction lines and nothing else. It is not in bancos(), so the
    // loop above does not reach it.
    for (int i = 1; i <= 6; ++i)
        parametro(QStringLiteral("BOLETO ADM QUELMIRA - Instrucoes%1").arg(i), QStringLiteral("Quelmira %1").arg(i));

    // The banks are given different sets of rows and different shapes of number. Sofisa gets no
    // Carteira and Grafeno no Convênio, and some accounts carry a check digit after a dash while
    // others do not. Copying one bank's rows to another would hide those differences.
    parametro(QStringLiteral("BOLETO ADM BRADESCO - Cód. Agência"), QStringLiteral("1234-5"));
    parametro(QStringLiteral("BOLETO ADM BRADESCO - Conta do Cedente"), QStringLiteral("0012345-6"));
    parametro(QStringLiteral("BOLETO ADM BRADESCO - Carteira"), QStringLiteral("09"));

    parametro(QStringLiteral("BOLETO ADM BB - Cód. Agência"), QStringLiteral("4321-0"));
    parametro(QStringLiteral("BOLETO ADM BB - Conta do Cedente"), QStringLiteral("98765-4"));
    parametro(QStringLiteral("BOLETO ADM BB - Carteira"), QStringLiteral("17"));
    parametro(QStringLiteral("BOLETO ADM BB - Convênio"), QStringLiteral("2345678"));

    parametro(QStringLiteral("BOLETO ADM GRAFENO - Cód. Agência"), QStringLiteral("0001-9"));
    parametro(QStringLiteral("BOLETO ADM GRAFENO - Conta do Cedente"), QStringLiteral("1234567-8"));
    parametro(QStringLiteral("BOLETO ADM GRAFENO - Carteira"), QStringLiteral("1"));

    parametro(QStringLiteral("BOLETO ADM SOFISA - Cód. Agência"), QStringLiteral("0101-2"));
    parametro(QStringLiteral("BOLETO ADM SOFISA - Conta do Cedente"), QStringLiteral("7654321"));
    parametro(QStringLiteral("BOLETO ADM SOFISA - Convênio"), QStringLiteral("555"));

    parametro(QStringLiteral("BOLETO ADM C6 - Cód. Agência"), QStringLiteral("0001-1"));
    parametro(QStringLiteral("BOLETO ADM C6 - Conta do Cedente"), QStringLiteral("123456789012"));
    parametro(QStringLiteral("BOLETO ADM C6 - Carteira"), QStringLiteral("10"));
    parametro(QStringLiteral("BOLETO ADM C6 - Convênio"), QStringLiteral("77"));
    parametro(QStringLiteral("BOLETO ADM C6 - Cód. Cedente"), QStringLiteral("C6-0099"));

    parametro(QStringLiteral("BOLETO ADM SANTANDER - Cód. Agência"), QStringLiteral("1234-5"));
    parametro(QStringLiteral("BOLETO ADM SANTANDER - Conta do Cedente"), QStringLiteral("13000555-1"));
    parametro(QStringLiteral("BOLETO ADM SANTANDER - Convênio"), QStringLiteral("1234567"));

    parametro(QStringLiteral("BOLETO ADM SAFRA - Cód. Agência"), QStringLiteral("12345"));
    parametro(QStringLiteral("BOLETO ADM SAFRA - Conta do Cedente"), QStringLiteral("5551234"));
    parametro(QStringLiteral("BOLETO ADM SAFRA - Carteira"), QStringLiteral("1"));
    // This is an UPDATE, so row 9110 must already exist; if it did not, nothing would be written.
    // chavePixSafra() changes the same row.
    c.exec(QStringLiteral("UPDATE cntParametro SET vlBoolean = 0 WHERE idParametro = 9110"));
}

// SetUp does not call this, so a test that needs the cemetery beneficiary seeds it itself. The
// names start with BOLETO CEMITERIO instead of BOLETO ADM, which keeps them apart from the
// Santander rows seeded above.
void semeiaCemiterioVenda(db::Connection& c)
{
    const QString p = QStringLiteral("BOLETO CEMITERIO SANTANDER 134");
    comuns(c, p, QStringLiteral("Cemitério Exemplo Ltda"), QStringLiteral("Cemitério %1"));
    parametroDeBoleto(c, p + QStringLiteral(" - Cód. Agência"), QStringLiteral("3456-7"));
    parametroDeBoleto(c, p + QStringLiteral(" - Conta do Cedente"), QStringLiteral("13000123-4"));
    parametroDeBoleto(c, p + QStringLiteral(" - Endereço Cedente"), QStringLiteral("Av. da Paz, 1"));
    parametroDeBoleto(c, p + QStringLiteral(" - Aceite"), QStringLiteral("N"));
    parametroDeBoleto(c, p + QStringLiteral(" - Convênio"), QStringLiteral("7654321"));
    // The name ends in a blank, and the delete and the insert must both keep it or they would
    // address different rows. The row is written by hand because it fills three value columns,
    // while the helpers fill one.
    c.exec(QStringLiteral("DELETE FROM cntParametro WHERE nmParametro = :n"), {{":n", p + QStringLiteral(" - PIX ")}});
    c.exec(QStringLiteral("INSERT INTO cntParametro (nmParametro, vlBoolean, vlTexto, vlInteger) "
                          "VALUES (:n, 0, 'pix@cemiterio.exemplo', 3)"),
           {{":n", p + QStringLiteral(" - PIX ")}});
}

// The base set-up comes first because it provides the session everything else uses. A skip raised
// there ends only that function, so IsSkipped() has to be asked here before the database is
// touched. The clock is pinned ahead of the seeding, and the default address is made last.
void BoletoTest::SetUp()
{
    SessionTest::SetUp();
    if (IsSkipped())
        return;
    db().pinClock(kAgora);
    Local->idUsuario = kUsuario;
    semeiaBeneficiarios(db());
    idLogradouro_ = logradouro();
}

void BoletoTest::setting(const char* key, const QString& value)
{
    Local->Implantacao->setValue(QString::fromLatin1(key), value);
}

// Builds the chain from state to city to district to street, each row needing the id of the one
// before. The state is reused when SP exists, but city, district and street are inserted on every
// call, so two calls give two separate cities of the same name.
int BoletoTest::logradouro(const QVariant& cep, const QString& nome)
{
    db::Connection& c = db();
    const QVariant estado = c.scalar(QStringLiteral("SELECT idEstado FROM tbgEstado WHERE sgEstado = 'SP'"));
    // The new state takes its region id from the Sudeste row of tbgRegiao. Without that row the
    // SELECT is empty and no state is inserted.
    const int idEstado =
        !db::isNull(estado)
            ? estado.toInt()
            : c.scalar(QStringLiteral("INSERT INTO tbgEstado (sgEstado, nmEstado, idRegiao) SELECT 'SP', 'São Paulo', "
                                      "idRegiao FROM tbgRegiao WHERE nmRegiao = 'Sudeste' RETURNING idEstado"))
                  .toInt();
    const int idCidade = c.scalar(QStringLiteral("INSERT INTO tbgCidade (nmCidade, idEstado) VALUES ('São Paulo', :e) "
                                                 "RETURNING idCidade"),
                                  {{":e", idEstado}})
                             .toInt();
    const int idBairro = c.scalar(QStringLiteral("INSERT INTO tbgBairro (nmBairro, idCidade) VALUES ('Bela Vista', :c) "
                                                 "RETURNING idBairro"),
                                  {{":c", idCidade}})
                             .toInt();
    return c
        .scalar(QStringLiteral("INSERT INTO tbgLogradouro (nmLogradouro, cdCEP, idBairro) VALUES (:n, :cep, :b) "
                               "RETURNING idLogradouro"),
                {{":n", nome}, {":cep", cep}, {":b", idBairro}})
        .toInt();
}

// Every call adds a new invoice, always of type 4, and returns the id the database gave it.
int BoletoTest::fatura(const QDate& vencimento, Money valor)
{
    return db()
        .scalar(QStringLiteral("INSERT INTO cntFatura (dtVencimento, vlFatura, idTipoFatura) VALUES (:d, :v, 4) "
                               "RETURNING idFatura"),
                {{":d", vencimento}, {":v", QVariant::fromValue(valor)}})
        .toInt();
}

void BoletoTest::parametro(const QString& nome, const QVariant& texto)
{
    parametroDeBoleto(db(), nome, texto);
}

void BoletoTest::parametroReal(const QString& nome, double valor)
{
    parametroRealDeBoleto(db(), nome, valor);
}

// Leaves no row at all, whereas parametro() with an invalid QVariant leaves a row holding NULL.
// Tests can thus tell a missing setting from an empty one.
void BoletoTest::removeParametro(const QString& nome)
{
    db().exec(QStringLiteral("DELETE FROM cntParametro WHERE nmParametro = :n"), {{":n", nome}});
}

// An invalid QVariant deletes the row and any other value is stored in it. After a deletion a
// later call updates nothing, so the row does not come back within the same data.
void BoletoTest::chavePixSafra(const QVariant& valor)
{
    if (!valor.isValid()) {
        db().exec(QStringLiteral("DELETE FROM cntParametro WHERE idParametro = 9110"));
        return;
    }
    db().exec(QStringLiteral("UPDATE cntParametro SET vlBoolean = :v WHERE idParametro = 9110"), {{":v", valor}});
}

// The request is filled by position, so the order of the values must follow the generator's
// parameter type. The last one is the settings prefix, for example BOLETO ADM followed by " C6",
// the same text semeiaBeneficiarios used. The bank's own result is returned and erro is passed
// straight through.
bool BoletoTest::gera(const Membro& banco, int idFatura, int idLogradouro, QString& erro, int idFilial,
                      const QString& nome)
{
    return banco.gerar({idFatura, idLogradouro, true, nome, kCpf, QStringLiteral("123"), idFilial,
                        QStringLiteral("BOLETO ADM") + QString::fromLatin1(banco.palavra)},
                       erro);
}

int BoletoTest::contaLinhas(const QString& tabela)
{
    // The table name comes from the test itself.
    return db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(tabela)).toInt();
}

// A NULL reads as 0 here, so 0 alone does not prove that a counter row exists.
qlonglong BoletoTest::contador(const QString& tabela)
{
    return db()
        .scalar(QStringLiteral("SELECT lastNumber FROM boletoOurNumberCounter WHERE boletoTable = :t"),
                {{":t", tabela}})
        .toLongLong();
}

// Changes an existing counter row and does not create one. Setting a high number lets a test reach
// the end of a bank's range without issuing every boleto before it.
void BoletoTest::fixaContador(const QString& tabela, qlonglong ultimo)
{
    db().exec(QStringLiteral("UPDATE boletoOurNumberCounter SET lastNumber = :n WHERE boletoTable = :t"),
              {{":n", ultimo}, {":t", tabela}});
}

// Turns each stored row into one line of name=value pairs, the boletos first and their remittance
// rows after them. Ordering by id keeps the result the same from run to run, so two dumps can be
// compared as plain lists. The remittance table's name is the boleto table's name with
// ArquivoRemessa added, as in bbBoletoArquivoRemessa.
QStringList BoletoTest::linhasGravadas(const QString& tabela)
{
    QStringList linhas;
    // The table names come from the test itself.
    for (const QString& sql :
         {QStringLiteral("SELECT * FROM %1 ORDER BY idBoleto").arg(tabela),
          QStringLiteral("SELECT * FROM %1ArquivoRemessa ORDER BY idBoletoArquivoRemessa").arg(tabela)}) {
        db::Query q(db(), sql);
        while (q.next()) {
            const QSqlRecord r = q.record();
            QStringList campos;
            for (int i = 0; i < r.count(); ++i) {
                const QString nome = r.fieldName(i);
                QString valor;
                // NULL is tested before the type, so a missing date shows as a dash. An empty text
                // shows nothing after the equals sign, which keeps it distinct from NULL.
                if (q.isNull(nome))
                    valor = QStringLiteral("-");
                else if (nome.startsWith(QStringLiteral("dt"), Qt::CaseInsensitive))
                    valor = q.dateTime(nome).toString(Qt::ISODateWithMs);
                else
                    valor = q.text(nome);
                campos << nome.toLower() + u'=' + valor;
            }
            linhas << campos.join(u' ');
        }
    }
    return linhas;
}

} // namespace exq::test
