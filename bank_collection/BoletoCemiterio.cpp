/*
 * Issues one cemetery boleto for an invoice and stores it with its first movement. Two public
 * entry points describe where the beneficiary comes from and share geraBoletoCemiterio: a filled
 * prefix selects rows of cntParametro, an empty one a registered bank account. Either way a single
 * query fills a Linha, an our-number is drawn, calcula derives the texts and barcode from both,
 * and armazena writes the row. With PIX on, the web service is called between drawing the number
 * and storing the row. Helpers report failure by throwing; geraBoletoCemiterio turns that into the
 * text in Erro and a false result.
 */
#include "bank_collection/BoletoCemiterio.h"
#include "bank_collection/GeracaoCemiterio.h"

#include "bank_collection/BRCode.h"
#include "bank_collection/BoletoArithmetic.h"
#include "bank_collection/BoletoGenerators.h"
#include "bank_collection/BoletoTables.h"
#include "bank_collection/PixWebService.h"
#include "core/services/TextServices.h"
#include "platform/db/Connection.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"
#include "registries/Public.h"

namespace exq::boleto {

namespace {

// Key handed to bancoDaTabela for both the number and the insert procedure, so the number drawn
// and the row stored belong to the same set.
const QString kTabela = QStringLiteral("sanBoletoCemiterio");
// The sale and the account queries are both handed to saveSql under this one name.
const QString kArquivoDiagnostico = QStringLiteral("BoletoSantanderCemiterioVenda.sql");

// A parameter row's value by name (the first row of that name).
QString parametro(const QString& coluna, const QString& chave)
{
    // Here `chave` is a placeholder such as ":p1", so the row name itself travels as a bound
    // parameter, while `coluna` becomes SQL text and must come from the fixed table in
    // consultaDaVenda. LIMIT 1 keeps the subquery scalar when a name is repeated; the lowest
    // idParametro wins. A name that is not found gives NULL and does not remove the result row.
    return QStringLiteral("(SELECT P.%1 FROM cntParametro P WHERE P.nmParametro = %2 ORDER BY P.idParametro LIMIT 1)")
        .arg(coluna, chave);
}

// Shared by both queries, so each must give cntFatura the alias F and the address view the alias
// E. The issue date comes from the database function, not from the client's clock.
const QString kColunasDaFaturaEEndereco =
    QStringLiteral("fnDataServidor() AS dtEmissao, F.dtVencimento, F.vlFatura AS vlBoleto, "
                   "E.nmLogradouro AS nmEnderecoSacado, E.nmBairro AS nmBairroSacado, "
                   "E.nmCidade AS nmCidadeSacado, E.sgEstado AS cdUFSacado, E.cdCEP AS cdCEPSacado");

// The sale variant: the beneficiary from the parameter rows of the prefix, the PIX message and
// service address from parameter 8938.
QString consultaDaVenda(const QString& prefixo, db::SqlParams& params)
{
    // `coluna` is the alias leLinha reads, `valor` the cntParametro column that holds the value,
    // and `sufixo` the text that follows the prefix in the row's name.
    struct Chave {
        const char* coluna;
        const char* valor;
        const char* sufixo;
    };
    // The suffix is part of the name being compared, so its accents, hyphen and blanks count. The
    // three PIX entries name the same row and differ only in the column read: a flag, a text and
    // an integer.
    static const Chave chaves[] = {
        {"dsLocalPagamento", "vlTexto", " - Local de Pagamento"},
        {"nmCedente", "vlTexto", " - Cedente"},
        {"cdCNPJCedente", "vlTexto", " - CNPJ do Cedente"},
        {"cdAgencia", "vlTexto", " - Cód. Agência"},
        {"cdContaCedente", "vlTexto", " - Conta do Cedente"},
        {"dsEnderecoCedente", "vlTexto", " - Endereço Cedente"},
        {"cdEspecieDoc", "vlTexto", " - Espécie Doc."},
        {"nnEspecieDoc", "vlReal", " - Num. Espécie Doc."},
        {"cdAceite", "vlTexto", " - Aceite"},
        {"cdConvenio", "vlTexto", " - Convênio"},
        {"flGerarPix", "vlBoolean", " - PIX "},
        {"cdChavePix", "vlTexto", " - PIX "},
        {"cdTipoChavePix", "vlInteger", " - PIX "},
        {"dsInstrucoes1", "vlTexto", " - Instrucoes1"},
        {"dsInstrucoes2", "vlTexto", " - Instrucoes2"},
        {"dsInstrucoes3", "vlTexto", " - Instrucoes3"},
        {"dsInstrucoes4", "vlTexto", " - Instrucoes4"},
        {"dsInstrucoes5", "vlTexto", " - Instrucoes5"},
        {"dsInstrucoes6", "vlTexto", " - Instrucoes6"},
    };
    QStringList colunas;
    int n = 0;
    for (const Chave& c : chaves) {
        // The placeholder is numbered before use, so the first entry is :p1 and the nineteenth
        // :p19. With prefix "X", :p1 is bound to "X - Local de Pagamento" and the column becomes
        // the subquery on vlTexto AS dsLocalPagamento.
        const QString nome = QStringLiteral(":p%1").arg(++n);
        params.add(nome, prefixo + QString::fromUtf8(c.sufixo));
        colunas << parametro(QString::fromLatin1(c.valor), nome) + QStringLiteral(" AS ") +
                       QString::fromLatin1(c.coluna);
    }
    // Selected by id and not by prefix, so sales of different prefixes share the same PIX message
    // and service address.
    colunas << QStringLiteral("(SELECT P.vlTexto FROM cntParametro P WHERE P.idParametro = 8938) AS dsMensagemPix")
            << QStringLiteral("(SELECT P.vlMemo FROM cntParametro P WHERE P.idParametro = 8938) AS dsURLWebServicePIX")
            << kColunasDaFaturaEEndereco;
    // Invoice and address are joined only by the two ids given. If either is absent there is no
    // row at all, which leLinha reports, whereas an absent parameter only leaves its column NULL.
    return QStringLiteral("SELECT ") + colunas.join(QStringLiteral(", ")) + QStringLiteral(" FROM cntFatura F, ") +
           QLatin1String(registries::kVwEndereco) +
           QStringLiteral(" E WHERE F.idFatura = :idFatura AND E.idLogradouro = "
                          ":idLogradouro");
}

// The account variant: the beneficiary is a registered bank account.
QString consultaDaConta()
{
    // The aliases repeat those of consultaDaVenda, because leLinha reads both results with the
    // same code; a column added to one query must be added to the other. The LEFT JOINs keep an
    // account that has no document kind: cdEspecieDoc and nnEspecieDoc are then NULL, and the
    // boleto can still be read.
    return QStringLiteral(
               "SELECT C.nmLocalPag AS dsLocalPagamento, C.nmCedente, C.cdCNPJ AS cdCNPJCedente, C.cdAgencia, "
               "C.cdConta AS cdContaCedente, C.nmEnderecoCedente AS dsEnderecoCedente, ED.sgEspecie AS cdEspecieDoc, "
               "ED.cdEspecie AS nnEspecieDoc, C.cdAceite, C.cdCedente AS cdConvenio, C.flGeraPix AS flGerarPix, "
               "C.cdChavePix, C.cdTipoChave AS cdTipoChavePix, C.dsMensagemPix, C.dsURLWebServicePIX, "
               "C.dsInstrucao1 AS dsInstrucoes1, C.dsInstrucao2 AS dsInstrucoes2, C.dsInstrucao3 AS dsInstrucoes3, "
               "C.dsInstrucao4 AS dsInstrucoes4, C.dsInstrucao5 AS dsInstrucoes5, C.dsInstrucao6 AS dsInstrucoes6, ") +
           kColunasDaFaturaEEndereco + QStringLiteral(" FROM cntFatura F, ") + QLatin1String(registries::kVwEndereco) +
           QStringLiteral(" E, finContaBancaria C"
                          " LEFT JOIN finEspecieDocBanco EB ON EB.idBancoEspecie = C.idBancoEspecie"
                          " LEFT JOIN finEspecieDoc ED ON ED.idEspecieDoc = EB.idEspecieDoc"
                          " WHERE F.idFatura = :idFatura AND E.idLogradouro = :idLogradouro"
                          " AND C.idContaBancaria = :idContaBancaria");
}

// What the query read, the texts trimmed.
struct Linha {
    QString dsLocalPagamento, nmCedente, cdCNPJCedente, cdAgencia, cdContaCedente, dsEnderecoCedente, cdEspecieDoc,
        cdAceite, cdConvenio, cdChavePix, cdTipoChavePix, dsMensagemPix, dsURLWebServicePIX;
    // A variant, so that a missing kind number reaches the insert as null and not as 0.
    QVariant nnEspecieDoc;
    bool flGerarPix = false;
    QString instrucoes[6];
    // Keeps the time of day as well; armazena uses it both as issue date and as the date of the
    // first movement.
    QDateTime dtEmissao;
    QDate dtVencimento;
    Money vlBoleto;
    QString nmEnderecoSacado, nmBairroSacado, nmCidadeSacado, cdUFSacado, cdCEPSacado;
};

// Chooses the query, binds its parameters and copies its first row into a Linha. Throws DbError
// when there is no row. The connection in `ambiente` must be set, as it is dereferenced here.
Linha leLinha(const OrigemCemiterio& origem, const BoletoArguments& a, GenerationEnvironment& ambiente)
{
    db::SqlParams params;
    const bool venda = !origem.prefixo.isEmpty();
    // consultaDaVenda also adds its :pN values to `params` while it builds the text; the account
    // query has none of its own, and its one extra id is bound below.
    const QString sql = venda ? consultaDaVenda(origem.prefixo, params) : consultaDaConta();
    params.add(QStringLiteral(":idFatura"), a.idFatura);
    params.add(QStringLiteral(":idLogradouro"), a.idLogradouro);
    if (!venda)
        params.add(QStringLiteral(":idContaBancaria"), origem.idContaBancaria);
    // Handed over before the query runs, so the text and its parameters are available even when
    // the database rejects it. The callback is optional.
    if (ambiente.saveSql)
        ambiente.saveSql(sql, kArquivoDiagnostico, params);
    db::Query q(*ambiente.connection, sql, params);
    if (!q.next())
        throw db::DbError(
            venda ? QStringLiteral("A parcela %1 ou o endereço do pagador não foi encontrado.").arg(a.idFatura)
                  : QStringLiteral("A parcela %1, o endereço do pagador ou a conta bancária %2 não "
                                   "foi encontrado.")
                        .arg(a.idFatura)
                        .arg(origem.idContaBancaria));
    // Trimming happens here once, because the arithmetic expects agency, account and agreement
    // without surrounding blanks.
    auto texto = [&q](const char* coluna) { return q.text(QString::fromLatin1(coluna)).trimmed(); };
    Linha l;
    l.dsLocalPagamento = texto("dsLocalPagamento");
    l.nmCedente = texto("nmCedente");
    l.cdCNPJCedente = texto("cdCNPJCedente");
    l.cdAgencia = texto("cdAgencia");
    l.cdContaCedente = texto("cdContaCedente");
    l.dsEnderecoCedente = texto("dsEnderecoCedente");
    l.cdEspecieDoc = texto("cdEspecieDoc");
    l.cdAceite = texto("cdAceite");
    l.cdConvenio = texto("cdConvenio");
    l.cdChavePix = texto("cdChavePix");
    l.cdTipoChavePix = texto("cdTipoChavePix");
    l.dsMensagemPix = texto("dsMensagemPix");
    l.dsURLWebServicePIX = texto("dsURLWebServicePIX");
    // The sale variant reads this from a real column, so it is rounded to an integer: 2.0 is
    // stored as 2.
    if (!q.isNull(QStringLiteral("nnEspecieDoc")))
        l.nnEspecieDoc = qRound(q.real(QStringLiteral("nnEspecieDoc")));
    l.flGerarPix = q.flag(QStringLiteral("flGerarPix"));
    // The array counts from 0 and the columns from 1: instrucoes[0] holds dsInstrucoes1.
    for (int i = 0; i < 6; ++i)
        l.instrucoes[i] = q.text(QStringLiteral("dsInstrucoes%1").arg(i + 1)).trimmed();
    l.dtEmissao = q.dateTime(QStringLiteral("dtEmissao"));
    l.dtVencimento = q.date(QStringLiteral("dtVencimento"));
    l.vlBoleto = q.money(QStringLiteral("vlBoleto"));
    l.nmEnderecoSacado = texto("nmEnderecoSacado");
    l.nmBairroSacado = texto("nmBairroSacado");
    l.nmCidadeSacado = texto("nmCidadeSacado");
    l.cdUFSacado = texto("cdUFSacado");
    // The payer's postal code without "-"; the default one when there is none. The state
    // stays the address's.
    QString cep = texto("cdCEPSacado").remove(QLatin1Char('-'));
    // The hyphen is already gone, so "00000-000" arrives here as "00000000" and counts as missing,
    // while "01234-567" is kept as "01234567".
    if (cep.isEmpty() || cep == QStringLiteral("00000000"))
        cep = defaultPostalCode(ambiente);
    l.cdCEPSacado = cep;
    return l;
}

// The texts, barcode and typeable line of Santander's arithmetic.
struct Calculo {
    QString dsNossoNumero, dsAgenciaCodCedente, cdCodBarras, dsLinhaDigitavel;
};

// Depends only on its arguments and touches no database, so it can run inside or outside a
// transaction. Throws ErroBoleto when a setting, the due date or the amount cannot give a valid
// boleto.
Calculo calcula(const Linha& l, std::int64_t nossoNumero)
{
    // The fields are filled by position and are all QString, so a swapped pair would still
    // compile: agency, account, carteira, agreement. The "101" must match the @cdCarteira that
    // armazena stores.
    const ParametrosCedente cedente{l.cdAgencia, l.cdContaCedente, QStringLiteral("101"), l.cdConvenio};
    Calculo c;
    c.dsNossoNumero = MontaNossoNumero(Banco::Cemiterio, cedente, nossoNumero);
    c.dsAgenciaCodCedente = MontaAgenciaCodCedente(Banco::Cemiterio, cedente);
    const QString campoLivre = MontaCampoLivre(Banco::Cemiterio, cedente, nossoNumero);
    // The free field has to exist first, as it closes the barcode. For a boleto due on 01/03/2025
    // the factor is 1007, seven days after the restart at 1000 on 22/02/2025; an amount of 150,00
    // becomes "0000015000".
    c.cdCodBarras = MontaCodigoBarras(Banco::Cemiterio, CalculaFatorVencimento(l.dtVencimento), campoLivre, l.vlBoleto);
    // Built from the finished barcode, so the two cannot disagree. The account argument is left
    // out because only Itaú needs it.
    c.dsLinhaDigitavel = MontaLinhaDigitavel(Banco::Cemiterio, c.cdCodBarras);
    return c;
}

QString documento(int idFatura)
{
    // Zero-filled to ten digits: invoice 1234 gives "0000001234". The largest 32-bit int has ten
    // digits, so nothing overflows the width. The row and the PIX request both use this text as
    // document number.
    return QStringLiteral("%1").arg(idFatura, 10, 10, QLatin1Char('0'));
}

// The next our-number of the cemetery set, drawn alone: the row follows whole.
std::int64_t proximoNossoNumero(db::Connection& conn)
{
    const BancoBoleto& tabela = bancoDaTabela(kTabela);
    db::StoredProc sp(conn, tabela.nextNumberProcedure());
    runProcedure(sp);
    bool ok = false;
    // Read through text so that a null or non-numeric output is caught by `ok`; a direct
    // conversion would turn it into the number 0.
    const std::int64_t numero = sp.output(QStringLiteral("nnNossoNumero")).toString().toLongLong(&ok);
    if (!ok)
        throw GenerationError(
            QStringLiteral("O procedimento %1 não devolveu o nosso número.").arg(tabela.nextNumberProcedure()));
    return numero;
}

// The PIX texts the service returned, stored with the row; Null: none.
struct TextosPix {
    // Default-constructed variants are null, which is what geraSemPix stores by leaving the
    // argument out.
    QVariant codQrCode, codUrlQrCode;
};

// The whole boleto row, the discount of a sale and the PIX texts included, with its first
// movement, in one call.
void armazena(db::Connection& conn, std::int64_t nossoNumero, const Linha& l, const Calculo& c,
              const OrigemCemiterio& origem, const BoletoArguments& a, const QString& cdMovimento, int idUsuario,
              const TextosPix& pix = {})
{
    // Neither opens nor commits a transaction: the caller does both, and the row is kept only
    // after its commit.
    db::StoredProc sp(conn, bancoDaTabela(kTabela).insertProcedure());
    // A discount that is not positive and a limit date that is not valid are stored as null, not
    // as zero or an empty date. The row starts as not printed and with no remittance file.
    sp.setParam(QStringLiteral("@dsLocalPagamento"), l.dsLocalPagamento)
        .setParam(QStringLiteral("@nmCedente"), l.nmCedente)
        .setParam(QStringLiteral("@cdCNPJCedente"), l.cdCNPJCedente)
        .setParam(QStringLiteral("@dsAgenciaCodCedente"), c.dsAgenciaCodCedente)
        .setParam(QStringLiteral("@cdCedente"), l.cdContaCedente)
        .setParam(QStringLiteral("@dsEnderecoCedente"), l.dsEnderecoCedente)
        .setParam(QStringLiteral("@dtEmissao"), l.dtEmissao)
        .setParam(QStringLiteral("@dtDocumento"), l.dtVencimento)
        .setParam(QStringLiteral("@nnDocumento"), documento(a.idFatura))
        .setParam(QStringLiteral("@cdEspecieDoc"), l.cdEspecieDoc)
        .setParam(QStringLiteral("@nnEspecieDoc"), l.nnEspecieDoc)
        .setParam(QStringLiteral("@cdAceite"), l.cdAceite)
        .setParam(QStringLiteral("@nnNossoNumero"), QString::number(nossoNumero))
        .setParam(QStringLiteral("@dsNossoNumero"), c.dsNossoNumero)
        .setParam(QStringLiteral("@cdCarteira"), QStringLiteral("101"))
        .setParam(QStringLiteral("@cdEspecie"), QStringLiteral("R$"))
        .setParam(QStringLiteral("@vlDocumento"), QVariant::fromValue(l.vlBoleto))
        .setParam(QStringLiteral("@dtVencimento"), l.dtVencimento)
        .setParam(QStringLiteral("@nmSacado"), a.nmSacado)
        .setParam(QStringLiteral("@cdCPFSacado"), a.cdCPFSacado)
        .setParam(QStringLiteral("@nmEnderecoSacado"), l.nmEnderecoSacado)
        .setParam(QStringLiteral("@nnEnderecoSacado"), a.nnEnderecoSacado)
        .setParam(QStringLiteral("@nmBairroSacado"), l.nmBairroSacado)
        .setParam(QStringLiteral("@nmCidadeSacado"), l.nmCidadeSacado)
        .setParam(QStringLiteral("@cdUFSacado"), l.cdUFSacado)
        .setParam(QStringLiteral("@cdCEPSacado"), l.cdCEPSacado)
        .setParam(QStringLiteral("@cdCodBarras"), c.cdCodBarras)
        .setParam(QStringLiteral("@dsLinhaDigitavel"), c.dsLinhaDigitavel)
        .setParam(QStringLiteral("@idFilialEmite"), a.idFilialEmite)
        .setParam(QStringLiteral("@idFatura"), a.idFatura)
        .setParam(QStringLiteral("@flImpresso"), false)
        .setParam(QStringLiteral("@flSacadoPessoaFisica"), a.flPessoaFisica)
        .setParam(QStringLiteral("@vlDesconto"),
                  origem.vlDesconto.cents() > 0 ? QVariant::fromValue(origem.vlDesconto) : QVariant())
        .setParam(QStringLiteral("@dtLimiteDesconto"),
                  origem.dtLimiteDesconto.isValid() ? QVariant(origem.dtLimiteDesconto) : QVariant())
        .setParam(QStringLiteral("@codQrCode"), pix.codQrCode)
        .setParam(QStringLiteral("@codUrlQrCode"), pix.codUrlQrCode)
        .setParam(QStringLiteral("@idArquivoRemessa"), QVariant())
        .setParam(QStringLiteral("@cdMovimento"), cdMovimento)
        .setParam(QStringLiteral("@dtMovimento"), l.dtEmissao)
        .setParam(QStringLiteral("@idUsuarioMovimento"), idUsuario);
    for (int i = 0; i < 6; ++i)
        sp.setParam(QStringLiteral("@dsInstrucoes%1").arg(i + 1), l.instrucoes[i]);
    runProcedure(sp);
}

// PIX off: number, then the row with its "01", in one transaction.
void geraSemPix(const Linha& l, const OrigemCemiterio& origem, const BoletoArguments& a, GenerationEnvironment& amb)
{
    db::Connection& conn = *amb.connection;
    // calcula needs the number, so it runs inside the transaction. If it or the insert throws, the
    // commit is not reached.
    db::Transaction tx(conn);
    const std::int64_t nn = proximoNossoNumero(conn);
    armazena(conn, nn, l, calcula(l, nn), origem, a, QStringLiteral("01"), amb.idUsuario);
    tx.commit();
}

// A PIX text the service returned fits its column or the boleto is refused: a QR code cut
// short could not be paid.
QString textoPix(const QString& texto, int largura, const char* oQue)
{
    // A text of exactly `largura` characters is accepted; a longer one is refused and never
    // shortened.
    if (texto.size() > largura)
        throw GenerationError(QStringLiteral("%1 do PIX devolvido pelo serviço tem %2 caracteres; cabem %3.")
                                  .arg(QString::fromUtf8(oQue))
                                  .arg(texto.size())
                                  .arg(largura));
    return texto;
}

// The PIX service's settings, naming where its address was read.
OpcoesPIX opcoesPIX(const OrigemCemiterio& origem, const GenerationEnvironment& amb)
{
    // Starts from the deployment's settings. The test on the prefix is the same one leLinha uses
    // to choose the query, so the place named is the one the address was read from.
    OpcoesPIX opcoes = OpcoesPIX::daImplantacao(amb.setting);
    opcoes.origemDoEndereco =
        origem.prefixo.isEmpty() ? QStringLiteral("dsURLWebServicePIX da conta bancária %1").arg(origem.idContaBancaria)
                                 : QStringLiteral("vlMemo do parâmetro 8938, BOLETO CEMITERIO - PIX Web Service");
    return opcoes;
}

// PIX on: the number in a short transaction, the web call with none open, then the boleto,
// its "PX" movement and the PIX texts together.
void geraComPix(const Linha& l, const OrigemCemiterio& origem, const BoletoArguments& a, GenerationEnvironment& amb)
{
    db::Connection& conn = *amb.connection;
    std::int64_t nn = 0;
    {
        // The inner block ends this transaction before the web call, so nothing stays locked while
        // the service answers. The number is committed by then: if the call or a later check
        // fails, it stays used without a row.
        db::Transaction tx(conn);
        nn = proximoNossoNumero(conn);
        tx.commit();
    }
    // Computed before the call because the request carries dsNossoNumero, and so that invalid
    // boleto data stops here, before the service is contacted.
    const Calculo c = calcula(l, nn);

    // Filled from the same Linha, Calculo and document text that armazena stores, so the charge
    // registered through the service and the stored row describe the same boleto. A field changed
    // for one has to be changed for the other.
    DadosBoletoPIX dados;
    dados.cdConvenio = l.cdConvenio;
    dados.flPessoaFisica = a.flPessoaFisica;
    dados.cdCPFSacado = a.cdCPFSacado;
    dados.nmSacado = a.nmSacado;
    dados.nmEnderecoSacado = l.nmEnderecoSacado;
    dados.nnEnderecoSacado = a.nnEnderecoSacado;
    dados.nmBairroSacado = l.nmBairroSacado;
    dados.nmCidadeSacado = l.nmCidadeSacado;
    dados.cdUFSacado = l.cdUFSacado;
    dados.cdCEPSacado = l.cdCEPSacado;
    dados.dsNossoNumero = c.dsNossoNumero;
    dados.nnDocumento = documento(a.idFatura);
    dados.dtVencimento = l.dtVencimento;
    dados.dtEmissao = l.dtEmissao;
    dados.vlBoleto = l.vlBoleto;
    dados.cdTipoChavePix = l.cdTipoChavePix;
    dados.cdChavePix = l.cdChavePix;
    dados.dsMensagemPix = l.dsMensagemPix;
    const OpcoesPIX opcoes = opcoesPIX(origem, amb);
    const RespostaPIX pix = SolicitaPIXWebService(l.dsURLWebServicePIX, PreencheTBoleto(dados), opcoes);

    // Both widths are checked before anything is stored, so a text that is too long raises
    // GenerationError and no row is written.
    const TextosPix textos{textoPix(pix.codQrCode, kLarguraCodigoPix, "O código"),
                           textoPix(pix.codUrlQrCode, kLarguraLocalPix, "O endereço")};
    // The code must pay this beneficiary this boleto's amount, or the boleto is not kept.
    if (const QString recusa = RecusaDoPixDevolvido(
            pix.codQrCode, pix.codUrlQrCode, {l.cdChavePix, opcoes.servidores.servidores(), l.vlBoleto, l.nmCedente});
        !recusa.isEmpty())
        throw ErroPIX(QStringLiteral("O PIX devolvido pelo serviço não é deste boleto: ") + recusa + u'.');
    // Opened only after the returned PIX has passed every check above; a refusal throws before
    // this point.
    db::Transaction tx(conn);
    armazena(conn, nn, l, c, origem, a, QStringLiteral("PX"), amb.idUsuario, textos);
    tx.commit();
}

} // namespace

// Returns true with Erro empty once the row has been committed, and false with a text for the user
// otherwise. The payer's document is checked first, before any database access, then the PIX
// settings, and only then is a number drawn.
bool geraBoletoCemiterio(const OrigemCemiterio& origem, const BoletoArguments& a, GenerationEnvironment& ambiente,
                         QString& Erro)
{
    // The caller may reuse the same string, so an earlier message must not survive a success.
    Erro.clear();
    if (a.flPessoaFisica ? !text::ValidaCPF(a.cdCPFSacado) : !text::ValidaCNPJ(a.cdCPFSacado)) {
        Erro = a.flPessoaFisica ? QStringLiteral("O CPF do pagador é inválido ou ausente.")
                                : QStringLiteral("O CNPJ do pagador é inválido ou ausente.");
        return false;
    }
    try {
        const Linha l = leLinha(origem, a, ambiente);
        // An empty address is an error only when PIX is on. It is tested apart from the refusal
        // check below, so it gets a message of its own.
        if (l.flGerarPix && l.dsURLWebServicePIX.isEmpty())
            throw ErroPIX(QStringLiteral("O endereço do serviço PIX não está configurado."));
        // Before a number is drawn: a refused address leaves nothing behind.
        if (const QString recusa =
                l.flGerarPix ? RecusaDoEnderecoPIX(l.dsURLWebServicePIX, opcoesPIX(origem, ambiente)) : QString();
            !recusa.isEmpty())
            throw ErroPIX(recusa);
        // An outer transaction would stay open during the web call, whatever geraComPix does with
        // its own. Only the PIX path refuses it; without PIX there is no call to wait for.
        if (l.flGerarPix && ambiente.connection->transactionDepth() > 0)
            throw bankCallInsideTransaction();
        if (l.flGerarPix)
            geraComPix(l, origem, a, ambiente);
        else
            geraSemPix(l, origem, a, ambiente);
        return true;
    } catch (const GenerationError& erro) {
        Erro = erro.text();
    } catch (const ErroBoleto& erro) {
        // ErroBoleto derives from std::runtime_error, so this handler must stay above the one for
        // std::exception, which would report what() and not the user's text.
        Erro = erro.mensagem();
    } catch (const ErroPIX& erro) {
        Erro = erro.mensagem();
    } catch (const db::DbError& erro) {
        Erro = erro.text();
    } catch (const std::exception& erro) {
        // Last resort for other standard exceptions, so they too end as a message and a false
        // result.
        Erro = QString::fromStdString(erro.what());
    }
    return false;
}

bool GerarBoletoSantanderCemiterioVenda(const BoletoArguments& arguments, Money vlDesconto,
                                        const QDate& dtLimiteDesconto, QString& Erro)
{
    GenerationEnvironment ambiente = sessionEnvironment();
    OrigemCemiterio origem;
    // Must not be empty for a sale: an empty prefix makes the shared code take the bank account
    // query, and no account id is set here.
    origem.prefixo = arguments.Prefixo;
    origem.vlDesconto = vlDesconto;
    origem.dtLimiteDesconto = dtLimiteDesconto;
    return geraBoletoCemiterio(origem, arguments, ambiente, Erro);
}

bool GerarBoletoSantanderCemiterio(const BoletoArguments& arguments, int idContaBancaria, QString& Erro)
{
    GenerationEnvironment ambiente = sessionEnvironment();
    OrigemCemiterio origem;
    // The prefix is left unset, and that is what selects the account query. No discount is filled
    // in either, as this entry point takes none.
    origem.idContaBancaria = idContaBancaria;
    return geraBoletoCemiterio(origem, arguments, ambiente, Erro);
}

} // namespace exq::boleto
