/*
 * Fills the document and service lists of an order and carries out what the user does with their
 * rows: view, download, attach, delete, print. The fill functions store a row's database key in
 * the item data of column 0, and the later operations read it back from there, so a list has to be
 * filled before they are called. A claim document lives in two places, a database row and a file
 * on the web server: attaching uploads the file first and then writes the row, deleting removes
 * the row first and then the file. Database work goes through the one connection of DM.
 */
#include "supervision/DocumentosOS.h"

#include "core/Local.h"
#include "core/services/PastaWeb.h"
#include "core/services/ServidorWeb.h"
#include "core/services/TamanhoArquivo.h"
#include "core/services/TextServices.h"
#include "core/uClasses.h"
#include "core/uDM.h"
#include "platform/app/BrazilianFormat.h"
#include "platform/app/FileNames.h"
#include "platform/db/Connection.h"
#include "platform/db/ProcedureRefusal.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "platform/workbook/DesktopOpener.h"
#include "supervision/Public.h"
#include "supervision/screens/ufrmVisualizaArquivo.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QScrollArea>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace exq::supervision {

namespace {

// The connection is looked up on each call, so DM must exist before a function of this unit that
// touches the database is called.
exq::db::Connection& db()
{
    return DM->ADOConnection1;
}

// The claim documents' folder of the web server: the address the files are read from, and the
// folder named to the upload page when one is deleted.
const QString kPastaDocumentos = QString::fromLatin1(kPastaDocumentosSinistro);
const QString kPastaDocumentosExclusao = QStringLiteral("ArquivosAnexados/ArquivosDocumentos");

// Null and blank columns both come back as an empty string, so callers can't tell them apart here;
// where null matters they test it with isNull.
QString texto(const exq::db::Query& q, const char* coluna)
{
    return q.value(QLatin1String(coluna)).toString().trimmed();
}

// The plan services of the order as the screen loaded them ("12, 15"): the keys only.
exq::db::SqlList ServicosDaOrdem(HostDocumentosOS& host)
{
    // The field's text reaches the query only as integers. A part that does not convert is
    // dropped: "12, 15, x" gives 12 and 15, and an empty field gives an empty list.
    QList<int> chaves;
    for (const QString& parte : host.Campo(QStringLiteral("idServicoGerouOS")).toString().split(u',')) {
        bool ok = false;
        const int chave = parte.trimmed().toInt(&ok);
        if (ok)
            chaves << chave;
    }
    return exq::db::SqlList::of(chaves);
}

// The address of a stored file: a name holding "/" or ".." names one file of the folder and
// nothing beside it.
QString EnderecoDoDocumento(const QString& nmArquivo)
{
    return exq::pastaweb::EnderecoDoArquivo(*Local, kPastaDocumentos, nmArquivo);
}

QString ErroDeDownload(const exq::net::HttpResponse& resposta)
{
    return QStringLiteral("Erro: ") + resposta.failureName() + QStringLiteral(" | Mensagem: ") + resposta.text + u'.';
}

// One file into `pasta`, under its name reduced to its base name; the user is asked before a
// file of that name is replaced. Empty when it came, or when the user kept the file.
QString BaixaUm(const ArquivoWeb& arquivo, const QString& pasta)
{
    // The name comes from a stored row, so it is cut to its base name and placed inside `pasta`;
    // an empty result means no acceptable path came out of it, and nothing is downloaded.
    const QString destino = exq::fileInside(pasta, exq::outsideBaseName(arquivo.nome));
    if (destino.isEmpty())
        return QStringLiteral("Erro: ErroDeArquivoLocal | Mensagem: nome de arquivo inválido.");
    // Keeping the existing file returns the empty string, the same as a finished download, so the
    // caller does not list it as an error.
    if (QFileInfo::exists(destino) &&
        Local->MSG_SIM_NAO(QStringLiteral("O arquivo \"%1\" já existe nesta pasta.\n\nDESEJA SUBSTITUÍ-LO?")
                               .arg(QFileInfo(destino).fileName())) != mrYes)
        return {};
    // The reasons to refuse are tried in order and the first one found is kept: the one the caller
    // put in the entry, then a missing address, then the web server check. The download starts
    // only when all three leave `recusa` empty.
    QString recusa = arquivo.recusa;
    if (recusa.isEmpty() && arquivo.endereco.isEmpty())
        recusa = QStringLiteral("endereço inválido");
    if (recusa.isEmpty())
        recusa = RecusaDoServidorWeb(*Local, arquivo.endereco);
    if (!recusa.isEmpty())
        return QStringLiteral("Erro: Recusado | Mensagem: ") + recusa + u'.';
    const exq::net::HttpResponse resposta =
        exq::net::HttpClient(OpcoesDoServidorWeb(*Local)).download(arquivo.endereco, destino);
    return resposta.ok() ? QString() : ErroDeDownload(resposta);
}

// Qt keeps the current item apart from the selection, so a row can be current without being
// selected. Such a row counts as no choice, and callers must handle the null pointer.
QTreeWidgetItem* Selecionada(const QTreeWidget* lista)
{
    QTreeWidgetItem* item = lista->currentItem();
    return item && item->isSelected() ? item : nullptr;
}

// Takes the stored name from the full-name column, not the shortened one the user sees, because
// the server address is built from the stored name. That name also becomes the name of the local
// file.
void Baixa(const QList<QTreeWidgetItem*>& linhas, const QString& aviso)
{
    QList<ArquivoWeb> arquivos;
    for (QTreeWidgetItem* linha : linhas) {
        const QString nome = linha->text(kColunaArquivoCompleto);
        arquivos << ArquivoWeb{EnderecoDoDocumento(nome), nome, {}};
    }
    BaixaArquivosWeb(arquivos, aviso);
}

} // namespace

// Cuts by position without looking at the characters: 15 of stamp and one hyphen, so
// "123456789012345-rg.pdf" becomes "rg.pdf". A name of 16 characters or fewer gives an empty
// string, which is also what a pending document with no file shows.
QString NomeSemCarimbo(const QString& nmArquivo)
{
    return nmArquivo.mid(16);
}

// Refills the list from the database, so selection and items from before are lost. The visible
// name is the one without its stamp; the last column carries the stored name in full, since the
// short form can't be turned back into it.
void MontaArquivosOS(QTreeWidget* lvAnexos, int idOS)
{
    lvAnexos->clear();
    exq::db::Query q(
        db(),
        QStringLiteral("SELECT OS.idArquivoOS, OS.nmArquivo, OS.dsTamanho, OS.idTipoArquivo, T.nmTipoArquivo "
                       "FROM funArquivoOS OS JOIN funTipoArquivo T ON T.idTipoArquivo = OS.idTipoArquivo "
                       "WHERE OS.idOS = :os ORDER BY OS.nmArquivo"),
        {{":os", idOS}});
    while (q.next()) {
        const QString nome = texto(q, "nmArquivo");
        auto* item = new QTreeWidgetItem(
            lvAnexos, {NomeSemCarimbo(nome), texto(q, "dsTamanho"), texto(q, "nmTipoArquivo"), nome});
        item->setData(0, kChaveDaLinha, q.value(QStringLiteral("idArquivoOS")).toInt());
        // In this list the status slot holds the file type's key. Code that reads kStatusDaLinha
        // has to know which function filled the list.
        item->setData(0, kStatusDaLinha, q.value(QStringLiteral("idTipoArquivo")).toInt());
    }
}

// The window count is computed before LIMIT cuts the result, so one row brings both values: with
// three analyses, `quantidade` is 3 and `idStatus` is that of the lowest idAnalise. Without a row
// the struct keeps its defaults.
AnaliseDaOS LeAnaliseDaOS(int idOS)
{
    AnaliseDaOS analise;
    exq::db::Query q(db(),
                     QStringLiteral("SELECT idStatus, COUNT(*) OVER () AS Qtd FROM funAnaliseOS WHERE idOS = :os "
                                    "ORDER BY idAnalise LIMIT 1"),
                     {{":os", idOS}});
    if (q.next()) {
        analise.quantidade = q.value(QStringLiteral("Qtd")).toInt();
        analise.idStatus = q.value(QStringLiteral("idStatus")).toInt();
    }
    return analise;
}

// Asks the stored procedure for a new analysis and records it in the history. False means the
// procedure answered -1; database exceptions are not caught here and reach the caller.
bool ReenviaAnaliseOS(HostDocumentosOS& host)
{
    exq::db::Transaction tx(db());
    exq::db::StoredProc sp(db(), QString::fromLatin1(kSPUFunRetornoAnaliseOS));
    sp.setParam(QStringLiteral("@idOS"), host.idOS());
    sp.ExecProc();
    if (sp.Retorno() == -1)
        return false;
    // The history entry is written before the commit, so if writing it throws, the commit is not
    // reached and the new request is not confirmed without its trace.
    host.GravaHistorico(QStringLiteral("RE-SOLICITAÇÃO DE ANÁLISE OS FORA DE ATUAÇÃO."));
    tx.commit();
    return true;
}

// Lists the components of the order and adds up their value while reading, so list and totals come
// from the same rows. The LEFT JOIN keeps a component that has no partner company; its company
// column is then empty. The check boxes start unchecked, which means a refill discards the user's
// marks.
TotaisForaAtuacao MontaServicosForaAtuacao(QTreeWidget* lista, int idOS)
{
    TotaisForaAtuacao totais;
    lista->clear();
    exq::db::Query q(
        db(),
        QStringLiteral("SELECT CO.idComponenteForaAtuacao, CO.nmComponente, CO.qtComponente, CO.vlComponente, "
                       "CO.nnNotaFiscal, CO.idBanco, E.nmEmpresaParceira "
                       "FROM funComponenteOSForaAtuacao CO "
                       "LEFT JOIN funEmpresaParceira E ON E.idParceira = CO.idEmpresa "
                       "WHERE CO.idOS = :os ORDER BY CO.idComponenteForaAtuacao"),
        {{":os", idOS}});
    while (q.next()) {
        const int quantidade = q.value(QStringLiteral("qtComponente")).toInt();
        const exq::Money valor = exq::db::asMoney(q.value(QStringLiteral("vlComponente")));
        auto* item =
            new QTreeWidgetItem(lista, {texto(q, "nmComponente"), QString::number(quantidade), valor.toString(),
                                        texto(q, "nmEmpresaParceira"), texto(q, "nnNotaFiscal")});
        item->setData(0, kChaveDaLinha, q.value(QStringLiteral("idComponenteForaAtuacao")).toInt());
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
        // The column shows the unit value, while the total counts the quantity. The product is
        // taken in whole cents, so no fraction is rounded: 12.50 times 3 is 1250 * 3 = 3750 cents.
        totais.vlTotalC += exq::Money::fromCents(valor.cents() * quantidade);
        // ExisteBanco is a count of the rows that have a bank, not a flag: two such rows give 2.
        if (!exq::db::isNull(q.value(QStringLiteral("idBanco"))))
            ++totais.ExisteBanco;
    }
    return totais;
}

// The total is worked out here from the two amounts, so the three labels agree with one another.
// With 100.00 and 30.00 it is 70.00; there is no floor at zero when `liberado` is the larger.
void MostraTotaisForaAtuacao(QLabel* lblSubTotal, QLabel* lblLiberado, QLabel* lblTotal, exq::Money subTotal,
                             exq::Money liberado)
{
    lblSubTotal->setText(subTotal.toString());
    lblLiberado->setText(liberado.toString());
    lblTotal->setText((subTotal - liberado).toString());
}

// The order must match the values MontaDocumentosSinistro puts into a row, and the last two must
// stay at kColunaArquivoCompleto and kColunaModelo, which are hidden from the user but read by
// code. Moving a column means changing all of these together.
QStringList ColunasDocumentosSinistro()
{
    return {QStringLiteral("Documento"), QStringLiteral("Status"),    QStringLiteral("Descrição"),
            QStringLiteral("Arquivo"),   QStringLiteral("Tamanho"),   QStringLiteral("Data"),
            QStringLiteral("Usuário"),   QStringLiteral("nmArquivo"), QStringLiteral("dsCaminho")};
}

// Starts from the documents the order's services require for the cause of death and adds what was
// attached. A document with two attachments takes two rows; one with none still takes a row, shown
// as Pendente with key 0. `necessarios` is appended to and not cleared, so calls for the insured
// and for the other side can add up in one list.
void MontaDocumentosSinistro(QTreeWidget* lista, bool doSegurado, HostDocumentosOS& host, QStringList& necessarios)
{
    lista->clear();
    // The order is compared in the ON clause of the LEFT JOIN. In the WHERE clause that comparison
    // would drop the documents without an attachment, and these are the ones `necessarios` is
    // built from. The cause is an inner join: an unknown cause gives no rows.
    exq::db::Query q(
        db(),
        QStringLiteral("SELECT DS.idDocumentoSinistro, DS.nmArquivo, DS.dsTamanho, DOC.nmDocumento, U.Usuario, "
                       "COALESCE(S.nmStatus, 'Pendente') AS nmStatus, "
                       "COALESCE(S.idStatusDocumentoSinistro, :pendente) AS idStatusDocumentoSinistro, "
                       "DS.dsRejeicao, SD.idServicoDocumento, DS.dtRegistro, DOC.dsCaminho "
                       "FROM cntServicoDocumento SD "
                       "JOIN tbgDocumento DOC ON DOC.idDocumento = SD.idDocumento "
                       "JOIN FunCausaMorte CM ON CM.flNatural = SD.flNatural AND CM.idCausaMorte = :causa "
                       "LEFT JOIN funDocumentoSinistro DS ON DS.idServicoDocumento = SD.idServicoDocumento "
                       " AND DS.idOS = :os "
                       "LEFT JOIN vwUsuario U ON U.idUsuario = DS.idUsuarioRegistro "
                       "LEFT JOIN funStatusDocumentoSinistro S "
                       " ON S.idStatusDocumentoSinistro = DS.idStatusDocumentoSinistro "
                       "WHERE SD.flAssegurado = :segurado AND SD.idServico IN (:servicos) "
                       "ORDER BY SD.idServicoDocumento, DS.idDocumentoSinistro"),
        {{":pendente", kDocumentoSinistroPendente},
         {":causa", host.idCausaMorte()},
         {":os", host.idOS()},
         {":segurado", doSegurado ? 1 : 0},
         {":servicos", QVariant::fromValue(ServicosDaOrdem(host))}});
    while (q.next()) {
        const QVariant chave = q.value(QStringLiteral("idDocumentoSinistro"));
        const QString nome = texto(q, "nmArquivo");
        const QVariant registro = q.value(QStringLiteral("dtRegistro"));
        // A pending document has no registration date; it gets an empty text rather than a
        // converted null.
        const QString data = exq::db::isNull(registro)
                                 ? QString()
                                 : exq::db::asDateTime(registro).toString(QStringLiteral("dd/MM/yyyy HH:mm"));
        auto* item = new QTreeWidgetItem(lista, {texto(q, "nmDocumento"), texto(q, "nmStatus"), texto(q, "dsRejeicao"),
                                                 NomeSemCarimbo(nome), texto(q, "dsTamanho"), data, texto(q, "Usuario"),
                                                 nome, texto(q, "dsCaminho")});
        // Key 0 marks a row without an attachment. RecusaDoDocumento and
        // BaixarTodosArquivosSinistro rely on it when they test for a key above 0.
        item->setData(0, kChaveDaLinha, exq::db::isNull(chave) ? 0 : chave.toInt());
        item->setData(0, kStatusDaLinha, q.value(QStringLiteral("idStatusDocumentoSinistro")).toInt());
        if (exq::db::isNull(chave))
            necessarios << q.value(QStringLiteral("idServicoDocumento")).toString();
    }
    lista->hideColumn(kColunaArquivoCompleto);
    lista->hideColumn(kColunaModelo);
}

// Both conditions are needed: an order without an analysis is not finished, whatever its
// `idStatus` holds.
bool AnaliseSinistro::finalizado() const
{
    return existe && idStatus == kSinistroFinalizado;
}

// Reads the analysis with the lowest key of the order. `existe` separates "no analysis" from an
// analysis in some status; when no row is found, the other fields keep their defaults.
AnaliseSinistro LeAnaliseSinistro(int idOS)
{
    AnaliseSinistro analise;
    exq::db::Query q(db(),
                     QStringLiteral("SELECT AN.idAnaliseSinistro, SS.nmStatus, AN.idStatus FROM funAnaliseSinistro AN "
                                    "JOIN funSinistroStatus SS ON SS.idStatus = AN.idStatus WHERE AN.idOS = :os "
                                    "ORDER BY AN.idAnaliseSinistro LIMIT 1"),
                     {{":os", idOS}});
    if (q.next()) {
        analise.existe = true;
        analise.idStatus = q.value(QStringLiteral("idStatus")).toInt();
        analise.nmStatus = texto(q, "nmStatus");
    }
    return analise;
}

// Takes the list MontaDocumentosSinistro collected. While the claim is open, attaching is allowed
// and sending waits until nothing is pending: one entry in `necessarios` gives `enviar` false and
// `anexar` true. A finished claim gets the defaults of the struct.
EnvioSinistro HabilitaEnvioSinistro(bool finalizado, const QStringList& necessarios)
{
    if (finalizado)
        return {};
    return {.enviar = necessarios.isEmpty(), .anexar = true};
}

// Returns the message to show, or an empty string when the operation may go on. Having a selected
// row with an attachment is asked of every operation; the two later tests apply to deletion alone.
QString RecusaDoDocumento(const QTreeWidget* lista, OperacaoSinistro operacao, bool emAnalise, bool finalizado)
{
    const QTreeWidgetItem* linha = Selecionada(lista);
    if (!linha)
        return QStringLiteral("Selecione o Arquivo que Deseja Baixar!");
    if (linha->data(0, kChaveDaLinha).toInt() <= 0)
        return QStringLiteral("Documento Pendente de Anexo!");
    if (operacao != OperacaoSinistro::Excluir)
        return {};
    // While the claim is under analysis, a rejected document is the one kind that gets past this
    // test. It still has to pass the next one, so a finished order refuses the deletion of a
    // rejected document as well.
    if (emAnalise && linha->data(0, kStatusDaLinha).toInt() != kDocumentoSinistroReprovado)
        return QStringLiteral("Documento Em Análise, Somente em caso de reprovação, pode se excluir o mesmor!");
    if (finalizado)
        return QStringLiteral("A OS já foi Finalizada!");
    return {};
}

// Asks for one folder for the whole batch; leaving that dialog without a choice ends the call with
// no message. A file that fails does not stop those after it, because its error is set aside and
// the loop goes on.
void BaixaArquivosWeb(const QList<ArquivoWeb>& arquivos, const QString& aviso)
{
    QString pasta;
    if (!Local->SelectDirectory(QStringLiteral("Selecione um lugar para salvar o arquivo:"), QString(), pasta))
        return;
    Local->MSG_Carregando(aviso + QStringLiteral("\nAguarde..."));
    QStringList erros;
    for (const ArquivoWeb& arquivo : arquivos)
        if (const QString erro = BaixaUm(arquivo, pasta); !erro.isEmpty())
            erros << erro;
    // The waiting message is closed before the collected errors are shown, one dialog for each.
    Local->CarregandoFechar();
    for (const QString& erro : erros)
        Local->MSG_OK(erro, true);
    Local->MSG_OK(QStringLiteral("Arquivo(s) baixado(s) em:\n") + QDir::toNativeSeparators(pasta), false);
}

// Shows the selected document in a modal viewer and returns when it is closed. Only the selection
// is tested here; whether the row has an attachment is what RecusaDoDocumento answers, so call
// that first.
void VerArquivoSinistro(QTreeWidget* lista)
{
    const QTreeWidgetItem* linha = Selecionada(lista);
    if (!linha)
        return;
    TfrmVisualizaArquivo visualizador(lista->window());
    visualizador.pnlOpcoes->hide();
    visualizador.pnlNomeArquivo->show();
    // The viewer receives folder and stored name separately, the folder with its closing slash.
    // They are set before btnPadraoClick is called, and exec comes last because it blocks until
    // the dialog closes.
    visualizador.URLArquivo = kPastaDocumentos + u'/';
    visualizador.NomeArquivo = linha->text(kColunaArquivoCompleto);
    visualizador.pnlNomeArquivo->setText(linha->text(0) + QStringLiteral(" - ") + linha->text(1));
    visualizador.btnPadraoClick();
    visualizador.exec();
}

// Does nothing without a selected row. As in VerArquivoSinistro, the attachment test is left to
// the caller.
void BaixarArquivoSinistro(QTreeWidget* lista)
{
    if (QTreeWidgetItem* linha = Selecionada(lista))
        Baixa({linha}, QStringLiteral("Baixando Arquivo..."));
}

void BaixarTodosArquivosSinistro(QTreeWidget* lista)
{
    QList<QTreeWidgetItem*> linhas;
    // Pending rows are passed over: they have key 0 and no stored name to build an address from.
    for (int i = 0; i < lista->topLevelItemCount(); ++i)
        if (QTreeWidgetItem* linha = lista->topLevelItem(i); linha->data(0, kChaveDaLinha).toInt() > 0)
            linhas << linha;
    Baixa(linhas, QStringLiteral("Baixando Arquivos..."));
}

// Deletes the row in a transaction and then the file. False means that nothing was selected or the
// row could not be deleted. True means the row's deletion was committed, even if the server then
// failed to remove the file. The list itself is not changed, so the caller has to refill it.
bool ExcluirArquivoSinistro(HostDocumentosOS& host, QTreeWidget* lista, const QString& tipo)
{
    const QTreeWidgetItem* linha = Selecionada(lista);
    if (!linha)
        return false;
    const int chave = linha->data(0, kChaveDaLinha).toInt();
    const QString nmArquivo = linha->text(kColunaArquivoCompleto);
    const QString documento = linha->text(0);
    try {
        exq::db::Transaction tx(db());
        exq::db::StoredProc sp(db(), QString::fromLatin1(kSPDfunDocumentoSinistro));
        sp.setParam(QStringLiteral("@idDocumentoSinistro"), chave);
        sp.ExecProc();
        // Leaving here skips the commit, the history entry and the deletion of the file, so the
        // document keeps its file when the procedure refuses.
        if (sp.Retorno() == -1) {
            Local->MSG_OK(QStringLiteral("Erro ao Excluir o Arquivo"), true);
            return false;
        }
        host.GravaHistorico(QStringLiteral("EXCLUSÃO DE ANEXO: ") + tipo + QStringLiteral(" - ") + documento);
        tx.commit();
    } catch (const std::exception& erro) {
        Local->MSG_OK(QStringLiteral("Erro ao Excluir o Arquivo: ") + QString::fromUtf8(erro.what()), true);
        return false;
    }
    // The row is gone: the file follows it, and a server that keeps it is reported.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const exq::pastaweb::Resultado web = exq::pastaweb::ExcluiArquivo(*Local, nmArquivo, kPastaDocumentosExclusao);
    QApplication::restoreOverrideCursor();
    if (!web.ok())
        Local->MSG_OK(QStringLiteral("ERRO: ") + web.erro, true);
    return true;
}

// Only builds the query and its parameters; running it is up to the caller. Unlike
// MontaDocumentosSinistro it covers both sides in one result, those with flAssegurado 1 first, and
// when the cause of death is not found it falls back to flNatural 1 instead of returning nothing.
// A document without an attachment has idDocumentoSinistro 0.
void ObterDocumentos(HostDocumentosOS& host, QString& sql, exq::db::SqlParams& params)
{
    sql = QStringLiteral("SELECT S.idServicoDocumento, D.nmDocumento, S.flAssegurado, "
                         "COALESCE(DS.idDocumentoSinistro, 0) AS idDocumentoSinistro, D.dsCaminho "
                         "FROM cntServicoDocumento S JOIN tbgDocumento D ON D.idDocumento = S.idDocumento "
                         "LEFT JOIN funDocumentoSinistro DS ON DS.idServicoDocumento = S.idServicoDocumento "
                         " AND DS.idOS = :os "
                         "WHERE S.idServico IN (:servicos) AND S.flNatural = COALESCE("
                         " (SELECT CM.flNatural FROM FunCausaMorte CM WHERE CM.idCausaMorte = :causa), 1) "
                         "ORDER BY S.flAssegurado DESC, D.nmDocumento");
    params = exq::db::SqlParams{{":os", host.idOS()},
                                {":servicos", QVariant::fromValue(ServicosDaOrdem(host))},
                                {":causa", host.idCausaMorte()}};
}

// Uploads the file, lets `associa` choose the document it belongs to, then writes the row. An
// empty result means there is nothing to report: the attachment was saved, or no document was
// chosen and the upload was taken back. The order must already have a key, since the row refers to
// it.
QString AnexaDocumentoSinistro(HostDocumentosOS& host, const QString& arquivoLocal, const AssociaArquivo& associa)
{
    if (host.idOS() <= 0)
        return QStringLiteral("ERRO: Grave a OS antes de anexar documentos.");
    const QString limpo = exq::text::TrocaCaracterEspecial(QFileInfo(arquivoLocal).fileName(), true);
    QString armazenado;
    QString tamanho;
    // The stored name uses the database server's clock, not the workstation's. Nothing has been
    // uploaded yet, so a failure in this block can return without any cleaning up.
    try {
        armazenado = exq::pastaweb::NomeArmazenado(db().serverNow(), limpo);
        tamanho = exq::text::FormataTamanhoArquivo(exq::text::TamanhoDoArquivo(arquivoLocal));
    } catch (const std::exception& erro) {
        return QStringLiteral("ERRO: ") + QString::fromUtf8(erro.what());
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const exq::pastaweb::Resultado enviado =
        exq::pastaweb::EnviaArquivo(*Local, arquivoLocal, armazenado, kPastaDocumentos);
    QApplication::restoreOverrideCursor();
    if (!enviado.ok())
        return QStringLiteral("ERRO: ") + enviado.erro;

    // From here the file is on the server: anything short of its row takes it away again.
    const auto retira = [&](const QString& motivo) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const exq::pastaweb::Resultado excluido =
            exq::pastaweb::ExcluiArquivo(*Local, armazenado, kPastaDocumentosExclusao);
        QApplication::restoreOverrideCursor();
        if (excluido.ok())
            return motivo;
        // A failed removal must not hide the first error. With a reason, the result has the reason
        // and this warning on two lines; without one, the warning stands alone; when the removal
        // works, the reason comes back unchanged, even if empty.
        const QString aviso =
            QStringLiteral("ERRO: O arquivo enviado não pôde ser removido do servidor: ") + excluido.erro;
        return motivo.isEmpty() ? aviso : motivo + u'\n' + aviso;
    };
    DocumentoAssociado documento;
    try {
        documento = associa(limpo);
    } catch (const std::exception& erro) {
        return retira(QStringLiteral("ERRO: ") + QString::fromUtf8(erro.what()));
    }
    // Without a chosen document there is no row to write. The empty reason makes this a quiet end,
    // unless the uploaded file can't be removed.
    if (documento.idServicoDocumento <= 0)
        return retira({});
    try {
        exq::db::Transaction tx(db());
        exq::db::StoredProc sp(db(), QString::fromLatin1(kSPIfunDocumentoSinistro2));
        sp.setParam(QStringLiteral("@idOS"), host.idOS())
            .setParam(QStringLiteral("@idServicoDocumento"), documento.idServicoDocumento)
            .setParam(QStringLiteral("@nmArquivo"), armazenado)
            .setParam(QStringLiteral("@dsTamanho"), tamanho)
            .setParam(QStringLiteral("@idUsuarioRegistro"), Local->idUsuario);
        sp.ExecProc();
        // The test is stricter than in the other procedures here, which look for -1: any answer
        // but 1 counts as not saved, and the file is removed from the server.
        if (sp.Retorno() != 1) {
            const QString motivo = exq::db::refusalReason(sp);
            return retira(QStringLiteral("ERRO: ") +
                          (motivo.isEmpty() ? QStringLiteral("O anexo não foi gravado.") : motivo));
        }
        // History and commit stay inside the try block, so an exception in either one also takes
        // the uploaded file away.
        host.GravaHistorico(QStringLiteral("INCLUSÃO DE ANEXO: ") + documento.nome);
        tx.commit();
    } catch (const std::exception& erro) {
        return retira(QStringLiteral("ERRO: ") + QString::fromUtf8(erro.what()));
    }
    return {};
}

namespace {

// The order's number, which names a document's exported file.
QString NumeroDaOS(int idOS)
{
    return db().scalar(QStringLiteral("SELECT cdOS FROM funOS WHERE idOS = :os"), {{":os", idOS}}).toString();
}

} // namespace

// Prints the list of required documents, attached or not, with the query of ObterDocumentos. The
// template is loaded before the number and the data are given to it; the dataset name must be the
// one the template uses.
void ChecklistSinistro(HostDocumentosOS& host)
{
    QString sql;
    exq::db::SqlParams params;
    ObterDocumentos(host, sql, params);
    exq::report::Report relatorio;
    relatorio.load(QStringLiteral("ChecklistSinistro.fr3"), exq::report::MissingTemplate::Error);
    relatorio.setRecordNumber(NumeroDaOS(host.idOS()));
    relatorio.bindQuery(QStringLiteral("DocumentosSinistro"), db(), sql, params);
    relatorio.showPreview(host.Tela());
}

// Builds a two-level tree: document types on top, the order's documents under them. Rows of types
// A, A, B give two groups, with two documents and one. Only the documents get a check box and a
// key.
void MontaDocumentosTrasladoAereo(QTreeWidget* lista, int idOS)
{
    lista->clear();
    QHash<QString, QTreeWidgetItem*> grupos;
    exq::db::Query q(db(),
                     QStringLiteral("SELECT DOS.idDocumentoOs, D.idDocumento, D.nmDocumento, T.nmTipoDocumento "
                                    "FROM funDocumentoTrasladoAereo D "
                                    "JOIN funTipoDocumentoTrasladoAereo T ON T.idTipoDocumento = D.idTipoDocumento "
                                    "JOIN funDocumentoTrasladoAereoOS DOS ON DOS.idDocumento = D.idDocumento "
                                    "WHERE DOS.idOS = :os ORDER BY T.idTipoDocumento, D.idDocumento"),
                     {{":os", idOS}});
    while (q.next()) {
        const QString tipo = texto(q, "nmTipoDocumento");
        // For a new type, operator[] inserts a null pointer, and the reference lets the group
        // created below be stored in the hash. Nothing else may be inserted into the hash while
        // the reference is in use.
        QTreeWidgetItem*& grupo = grupos[tipo];
        if (!grupo) {
            // The group is created with the list as its parent because spanning and expanding take
            // effect only for an item already in a tree. With ItemIsEnabled as its sole flag it
            // can't be selected or checked.
            grupo = new QTreeWidgetItem(lista, {tipo});
            grupo->setFlags(Qt::ItemIsEnabled);
            grupo->setFirstColumnSpanned(true);
            grupo->setExpanded(true);
        }
        auto* item = new QTreeWidgetItem(grupo, {texto(q, "nmDocumento"), tipo, texto(q, "idDocumento")});
        // The key is that of the link between order and document, idDocumentoOs, not that of the
        // document.
        item->setData(0, kChaveDaLinha, q.value(QStringLiteral("idDocumentoOs")).toInt());
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
    }
}

// Returns idDocumentoOs keys in tree order, the kind ExcluiDocumentosTrasladoAereo expects. They
// don't fit IncluiDocumentosTrasladoAereo, which takes idDocumento.
QList<int> DocumentosTrasladoAereoMarcados(const QTreeWidget* lista)
{
    QList<int> marcados;
    for (int g = 0; g < lista->topLevelItemCount(); ++g) {
        const QTreeWidgetItem* grupo = lista->topLevelItem(g);
        for (int i = 0; i < grupo->childCount(); ++i)
            if (grupo->child(i)->checkState(0) == Qt::Checked)
                marcados << grupo->child(i)->data(0, kChaveDaLinha).toInt();
    }
    return marcados;
}

void MarcaDocumentosTrasladoAereo(QTreeWidget* lista, bool marcados)
{
    for (int g = 0; g < lista->topLevelItemCount(); ++g) {
        QTreeWidgetItem* grupo = lista->topLevelItem(g);
        // Qt emits itemChanged for a check state that changes, so a slot connected to that signal
        // runs during this loop, once per changed document.
        for (int i = 0; i < grupo->childCount(); ++i)
            grupo->child(i)->setCheckState(0, marcados ? Qt::Checked : Qt::Unchecked);
    }
}

// Offers the documents not yet linked to the order. The text keeps the :os placeholder, which the
// caller has to bind, and its idDocumento column holds the keys IncluiDocumentosTrasladoAereo
// takes.
QString DocumentosTrasladoAereoDisponiveis()
{
    return QStringLiteral("SELECT D.idDocumento, D.nmDocumento, T.nmTipoDocumento "
                          "FROM funDocumentoTrasladoAereo D "
                          "JOIN funTipoDocumentoTrasladoAereo T ON T.idTipoDocumento = D.idTipoDocumento "
                          "WHERE NOT EXISTS (SELECT 1 FROM funDocumentoTrasladoAereoOS DOS "
                          "WHERE DOS.idOS = :os AND DOS.idDocumento = D.idDocumento) "
                          "ORDER BY T.idTipoDocumento, D.idDocumento");
}

// Links the documents in one transaction, all or none. If the second of three ids is refused, the
// third is not tried and the first is not committed. The result is the reason of the refusal, or
// empty on success; an empty list also succeeds. Exceptions go to the caller.
QString IncluiDocumentosTrasladoAereo(int idOS, const QList<int>& idsDocumento)
{
    exq::db::Transaction tx(db());
    for (int id : idsDocumento) {
        exq::db::StoredProc sp(db(), QString::fromLatin1(kSPIfunDocumentoTrasladoAereoOS));
        sp.setParam(QStringLiteral("@idOS"), idOS).setParam(QStringLiteral("@idDocumento"), id);
        sp.ExecProc();
        if (sp.Retorno() == -1) {
            const QString motivo = exq::db::refusalReason(sp);
            return motivo.isEmpty() ? QStringLiteral("O documento não pôde ser incluído.") : motivo;
        }
    }
    tx.commit();
    return {};
}

// Follows the same all-or-none rule: the first refusal returns before the commit, so deletions
// already made in this call are not confirmed. The caller learns that it failed, but not which key
// was refused.
bool ExcluiDocumentosTrasladoAereo(const QList<int>& idsDocumentoOs)
{
    exq::db::Transaction tx(db());
    for (int id : idsDocumentoOs) {
        exq::db::StoredProc sp(db(), QString::fromLatin1(kSPDfunDocumentoTrasladoAereoOS));
        sp.setParam(QStringLiteral("@idDocumentoOs"), id);
        sp.ExecProc();
        if (sp.Retorno() == -1)
            return false;
    }
    tx.commit();
    return true;
}

// Gives one row per linked document, with the data of the destination branch and its company
// repeated on each. The address is a LEFT JOIN, so a branch without one still prints its
// documents, and a missing logo leaves ImagemEmpresa null. The order by type first keeps the
// documents of a type together.
QString MontaListaDocumentosTrasladoAereo()
{
    return QStringLiteral(
        "SELECT (SELECT IM.Imagem FROM tbgImagem IM WHERE IM.idImagem = E.idImagemLogomarca) AS ImagemEmpresa, "
        "E.nmFantasia, formatarCNPJ(F.cdCNPJ) AS cdCNPJEmpresa, EF.nmLogradouro AS nmLogradouroEmpresa, "
        "F.nnEndereco AS nnEnderecoEmpresa, EF.nmBairro AS nmBairroEmpresa, EF.nmCidade AS nmCidadeEmpresa, "
        "EF.sgEstado AS sgEstadoEmpresa, F.cdTelefones AS cdTelefonesEmpresa, DOS.idDocumentoOs, D.idDocumento, "
        "D.nmDocumento, T.nmTipoDocumento "
        "FROM funOS OS "
        "JOIN funDocumentoTrasladoAereoOS DOS ON DOS.idOS = OS.idOS "
        "JOIN funDocumentoTrasladoAereo D ON D.idDocumento = DOS.idDocumento "
        "JOIN funTipoDocumentoTrasladoAereo T ON T.idTipoDocumento = D.idTipoDocumento "
        "JOIN tbgFilial F ON F.idFilial = OS.idFilialDestino "
        "JOIN tbgEmpresa E ON E.idEmpresa = F.idEmpresa "
        "LEFT JOIN vwEndereco EF ON EF.idLogradouro = F.idLogradouro "
        "WHERE DOS.idOS = :os ORDER BY T.idTipoDocumento, D.idDocumento");
}

// Loads the template, binds the query of MontaListaDocumentosTrasladoAereo with the order's key
// and fills the template's variables before the preview opens. The texts go through Report::quoted
// so that they are passed as quoted strings. The fixed title is used when the application has no
// display name.
void ImprimeListaDocumentosTrasladoAereo(HostDocumentosOS& host)
{
    exq::report::Report relatorio;
    relatorio.load(QStringLiteral("ListaDeDocumentosParaTrasladoAereo.fr3"), exq::report::MissingTemplate::Error);
    relatorio.setRecordNumber(NumeroDaOS(host.idOS()));
    relatorio.bindQuery(QStringLiteral("DocTrasladoAereo"), db(), MontaListaDocumentosTrasladoAereo(),
                        {{":os", host.idOS()}});
    const QString titulo = QApplication::applicationDisplayName().isEmpty() ? QStringLiteral("Exequorio")
                                                                            : QApplication::applicationDisplayName();
    relatorio.setVariable(QStringLiteral("Aplicacao"),
                          exq::report::Report::quoted(titulo + QStringLiteral(" - Versão ") + Local->Versao));
    relatorio.setVariable(QStringLiteral("Copyright"), exq::report::Report::quoted(Local->Copyright));
    relatorio.setVariable(QStringLiteral("Usuario"), exq::report::Report::quoted(QString()));
    relatorio.showPreview(host.Tela());
}

} // namespace exq::supervision
