/*
 * Connects the print menu of the order screen to its handlers and produces the document each one
 * asks for. A handler reads the current row of the list through Campo and then calls a ready-made
 * print, opens a dialog, or goes through Imprime, which loads a template, binds a query and shows
 * the preview. ImprimeDaOS stands before Imprime for documents that need at least one row: it
 * tests the query and refuses with a message when it is empty. Printing the last wishes and noting
 * their delivery share one query, so both see the same record.
 */
#include "service_orders/screens/impressao/ImprimirOS.h"

#include "core/DialogService.h"
#include "core/Local.h"
#include "core/frames/QueryLista.h"
#include "core/services/MaskedEdit.h"
#include "core/uDM.h"
#include "platform/app/BrazilianFormat.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"
#include "service_orders/ImpressaoOS.h"
#include "service_orders/screens/impressao/ufrmImpAjudaCustoFamilia.h"
#include "service_orders/screens/impressao/ufrmQrCode.h"
#include "service_orders/screens/ordem/HostOS.h"
#include "supervision/Public.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>

namespace exq::service_orders {

namespace {

exq::db::Connection& db()
{
    return DM->ADOConnection1;
}

// The fallback keeps the heading of the printed wishes from starting with a blank when no display
// name is set.
QString tituloDaAplicacao()
{
    const QString titulo = QApplication::applicationDisplayName();
    return titulo.isEmpty() ? QStringLiteral("Exequorio") : titulo;
}

// The ten answers of the last wishes, as the row and the update name them.
const char* const kDesejos[] = {"dsMusica", "dsRoupa",    "dsCemiterio", "dsPessoaVelorio", "dsPadre",
                                "dsFlores", "dsMensagem", "dsVelorio",   "dsOracao",        "dsOutros"};

} // namespace

ImprimirOS::ImprimirOS(QWidget* tela, HostOS& host, const TEstadoOS& estado, const Itens& itens)
    : AbaOS(tela, host, estado), itens_(itens)
{
    // The names must equal the object names of the menu's actions. A name that matches nothing
    // raises no error: the item simply stays unconnected.
    const QList<QPair<const char*, void (ImprimirOS::*)()>> itensDoMenu = {
        {"ImprimirOrdemdeServio1", &ImprimirOS::ImprimirOrdemdeServio1Click},
        {"ImprimirFichaDeAtendimento1", &ImprimirOS::ImprimirFichaDeAtendimento1Click},
        {"FichadeAtendimentoUnificado1", &ImprimirOS::FichadeAtendimentoUnificado1Click},
        {"ImprimirOrdemdeServioSemValores1", &ImprimirOS::ImprimirOrdemdeServioSemValores1Click},
        {"UltimosDesejos1", &ImprimirOS::UltimosDesejos1Click},
        {"ImprimirCertidaoDeObito1", &ImprimirOS::ImprimirCertidaoDeObito1Click},
        {"ReciboServioPrestadoTerceirizado1", &ImprimirOS::ReciboServioPrestadoTerceirizado1Click},
        {"ContratodePrestaodeServio1", &ImprimirOS::ContratodePrestaodeServio1Click},
        {"ContratodeNovaodeDvida1", &ImprimirOS::ContratodeNovaodeDvida1Click},
        {"Duplicata1", &ImprimirOS::Duplicata1Click},
        {"ReciboAjudadeCustoparaFamiliares1", &ImprimirOS::ReciboAjudadeCustoparaFamiliares1Click},
        {"ImprimirQRCode1", &ImprimirOS::ImprimirQRCode1Click},
        {"MensagensVelrio1", &ImprimirOS::MensagensVelrio1Click},
        {"PulseiraFalecido1", &ImprimirOS::PulseiraFalecido1Click},
    };
    // findChild searches the menu's descendants, so an action is found only if the menu or
    // something under it owns it. popImprimir must be set by now, since it is used without a test.
    for (const auto& [nome, acao] : itensDoMenu)
        if (QAction* item = itens_.popImprimir->findChild<QAction*>(QLatin1String(nome)))
            connect(item, &QAction::triggered, this, acao);
    // This action arrives as its own pointer and is not looked up in the print menu.
    connect(itens_.RegistraravisodeltimosDesejos1, &QAction::triggered, this,
            &ImprimirOS::RegistraravisodeltimosDesejos1Click);
}

// IsEmpty() is asked only of an active list; the order of the two tests matters.
bool ImprimirOS::ListaComLinhas() const
{
    const TQueryLista& linha = Host.Linha();
    return linha.Active() && !linha.IsEmpty();
}

// Without a current row the result is an invalid QVariant, which reads as 0 or as empty text.
// Handlers with no guard of their own rely on it: the QR code then sees status 0 and refuses, and
// the last wishes look for person 0.
QVariant ImprimirOS::Campo(const char* nome) const
{
    if (!ListaComLinhas())
        return {};
    return Host.Linha().FieldByName(QLatin1String(nome));
}

void ImprimirOS::Imprime(const QString& modelo, const QString& conjunto, const QString& sql,
                         const exq::db::SqlParams& params, const std::function<void(exq::report::Report&)>& variaveis)
{
    // The template must be loaded before the data and the variables are set on it. A ReportError
    // from any of these steps is shown and ends the print, so the preview never opens on a
    // half-prepared report.
    exq::report::Report relatorio;
    try {
        relatorio.load(modelo, exq::report::MissingTemplate::Error);
        // Every document of this menu is of the listed order: its number names the file.
        relatorio.setRecordNumber(Campo("cdOS").toString());
        relatorio.bindQuery(conjunto, db(), sql, params);
        // The default is an empty std::function, and calling one throws std::bad_function_call.
        if (variaveis)
            variaveis(relatorio);
    } catch (const exq::report::ReportError& erro) {
        Local->MSG_OK(erro.message(), true);
        return;
    }
    relatorio.showPreview(Host.Tela());
}

void ImprimirOS::ImprimeDaOS(const QString& modelo, const QString& conjunto, const QString& sql, const QString& vazio,
                             const QString& diagnostico)
{
    if (!ListaComLinhas())
        return;
    // The queries passed in must name the order's key :os, the only parameter given to them.
    const exq::db::SqlParams params{{":os", Campo("idOS").toInt()}};
    // Runs before the row test, so the query's text is handed over for diagnosis even when it
    // gives no row and the print is refused.
    if (!diagnostico.isEmpty())
        Local->SalvaTextoSQL(sql, diagnostico, QString(), params);
    // This run only looks for a first row. Imprime then binds the same text and parameters again,
    // so the query is executed anew for the report.
    if (!exq::db::Query(db(), sql, params).next()) {
        Local->MSG_OK(vazio, true);
        return;
    }
    Imprime(modelo, conjunto, sql, params);
}

// --- the order and service sheets ---

void ImprimirOS::ImprimirOrdemdeServio1Click()
{
    if (ListaComLinhas())
        impressao::ImprimeOrdemDeServico(Campo("idOS").toInt(), false, Host.Tela());
}

void ImprimirOS::ImprimirOrdemdeServioSemValores1Click()
{
    // The second argument is the only difference from ImprimirOrdemdeServio1Click: true asks for
    // the sheet without values.
    if (ListaComLinhas())
        impressao::ImprimeOrdemDeServico(Campo("idOS").toInt(), true, Host.Tela());
}

void ImprimirOS::ImprimirFichaDeAtendimento1Click()
{
    // The callback is optional. When the screen supplied none, the sheet receives an empty string
    // as its list of ticked components.
    if (ListaComLinhas())
        impressao::ImprimeFichaDeAtendimento(
            Campo("idOS").toInt(), itens_.ComponentesMarcados ? itens_.ComponentesMarcados() : QString(), Host.Tela());
}

void ImprimirOS::FichadeAtendimentoUnificado1Click()
{
    if (ListaComLinhas())
        impressao::ImprimeFichaDeAtendimentoUnificada(Campo("idOS").toInt(), Host.Tela());
}

// --- the last wishes ---

QString ImprimirOS::MontaUltimosDesejos()
{
    // U.* carries the wishes along with idPessoa, dtRegistro, dtAviso and nmPessoaAvisada, which
    // the two handlers read by name. Orders without a contract drop out before the newest is
    // taken: with order 10 under a contract and order 14 without one, the row is that of order 10.
    // Branch and company are left joined, so a missing logo does not lose the wishes.
    return QStringLiteral("SELECT P.nmPessoa, C.cdContrato, PF.cdCPF, PF.cdRG, "
                          "(SELECT IM.Imagem FROM tbgImagem IM WHERE IM.idImagem = EM.idImagemLogomarca) "
                          "AS ImagemEmpresa, U.* "
                          "FROM funOS O "
                          "JOIN cntContrato C ON C.idContrato = O.idContrato "
                          "JOIN tbgPessoa P ON P.idPessoa = O.idPessoaFalecida "
                          "JOIN tbgPessoaFisica PF ON PF.idPessoa = P.idPessoa "
                          "JOIN tbgUltimoDesejo U ON U.idPessoa = P.idPessoa "
                          "LEFT JOIN tbgFilial F ON F.idFilial = O.idFilialDestino "
                          "LEFT JOIN tbgEmpresa EM ON EM.idEmpresa = F.idEmpresa "
                          "WHERE P.idPessoa = :pessoa "
                          // One page, however many orders with a contract the person has.
                          "ORDER BY O.idOS DESC LIMIT 1");
}

void ImprimirOS::UltimosDesejos1Click()
{
    // The same parameters serve the check here and the report's own run of the query below.
    const exq::db::SqlParams params{{":pessoa", Campo("idPessoaFalecida").toInt()}};
    exq::db::Query desejos(db(), MontaUltimosDesejos(), params);
    if (!desejos.next()) {
        Local->MSG_OK(QStringLiteral("O falecido não registrou os seus Últimos Desejos!"), false);
        return;
    }
    // The reminder appears only while no notified person is recorded, and the print goes on after
    // it.
    if (desejos.text(QStringLiteral("nmPessoaAvisada")).trimmed().isEmpty())
        Local->MSG_OK(QStringLiteral("Após imprimir e entregar o registro dos Últimos Desejos, dê baixa clicando no "
                                     "botão 'Opções' e depois em 'Registrar aviso de Últimos Desejos'"),
                      false);
    Imprime(QStringLiteral("UltimosDesejos.fr3"), QStringLiteral("frxDBDataset1"), MontaUltimosDesejos(), params,
            [](exq::report::Report& r) {
                using exq::report::Report;
                // Each text goes through Report::quoted before it becomes a variable; a new text
                // variable needs the same treatment.
                r.setVariable(QStringLiteral("Aplicacao"),
                              Report::quoted(tituloDaAplicacao() + QStringLiteral(" - Versão ") + Local->Versao));
                r.setVariable(QStringLiteral("Copyright"), Report::quoted(Local->Copyright));
                r.setVariable(QStringLiteral("Usuario"), Report::quoted(Local->Nome));
            });
}

void ImprimirOS::RegistraravisodeltimosDesejos1Click()
{
    exq::db::Query desejos(db(), MontaUltimosDesejos(), {{":pessoa", Campo("idPessoaFalecida").toInt()}});
    // Without a row there is nothing to note the delivery on.
    if (!desejos.next()) {
        Local->MSG_OK(QStringLiteral("O falecido não registrou os seus Últimos Desejos!"), false);
        return;
    }
    const QString avisada = desejos.text(QStringLiteral("nmPessoaAvisada")).trimmed();
    // The name alone marks the list as delivered; the date is only shown. A second registration
    // stops here, so the first name and date are kept.
    if (!avisada.isEmpty()) {
        const QDateTime aviso = exq::db::asDateTime(desejos.value(QStringLiteral("dtAviso")));
        Local->MSG_OK(QStringLiteral("A lista dos últimos desejos já foi entregue para '") + avisada +
                          QStringLiteral("' no dia ") + exq::formatDate(aviso.date()) + QStringLiteral("."),
                      false);
        return;
    }
    const std::optional<QString> nome = exq::DialogService::current().input(
        QStringLiteral("Pessoa Avisada"),
        QStringLiteral("Digite o nome da pessoa que recebeu a lista dos Últimos Desejos:"), QString(), QString());
    // Cancelling gives no value, and a blank name counts the same: nothing is written, and the
    // delivery can still be noted later.
    if (!nome || nome->trimmed().isEmpty())
        return;
    // The procedure receives the whole record, not just the change: the person, the registration
    // date and the ten answers go back as they were read, and only the notice's date and name are
    // new. The date is taken from the database server, not from the workstation's clock.
    exq::db::StoredProc altera(db(), QStringLiteral("SPUtbgUltimoDesejo"));
    altera.setParam(QStringLiteral("@idPessoa"), desejos.value(QStringLiteral("idPessoa")))
        .setParam(QStringLiteral("@dtRegistro"), desejos.value(QStringLiteral("dtRegistro")))
        .setParam(QStringLiteral("@dtAviso"), db().serverNow())
        .setParam(QStringLiteral("@nmPessoaAvisada"), nome->trimmed());
    // One name serves both sides: column dsMusica feeds parameter @dsMusica. An answer missing
    // from kDesejos would not be sent.
    for (const char* desejo : kDesejos)
        altera.setParam(QLatin1Char('@') + QLatin1String(desejo), desejos.value(QLatin1String(desejo)));
    altera.ExecProc();
}

// --- the death certificate ---

void ImprimirOS::ImprimirCertidaoDeObito1Click()
{
    // The list's order opened, so that the viewer's changes are that order's.
    if (!Host.AbreOrdemDoCursor())
        return;
    // Asks for the order the host has just opened, not for the list's row through Campo.
    const std::optional<exq::supervision::CertidaoOS> certidao = exq::supervision::CertidaoDaOS(Host.idOS());
    if (!certidao) {
        Local->MSG_OK(QStringLiteral("OS Sem Certidão Anexada!"), false);
        return;
    }
    TfrmVerArquivosNaNuvem visualizador;
    visualizador.Ordem = itens_.ArquivosDaOS;
    // The viewer gets a single file. Its key is built from the viewer's own Pasta, so the viewer
    // has to exist before the list can be filled.
    visualizador.ListaDeArquivos = {exq::net::objectKey(visualizador.Pasta, certidao->nmArquivo)};
    // Centres the viewer by its top left corner: on a free area of 1920 by 1040 the centre is
    // (959, 519), an 800 by 600 window has its own at (399, 299), and the window moves to (560,
    // 220). Without a primary screen it keeps its default place.
    if (QScreen* tela = QGuiApplication::primaryScreen())
        visualizador.move(tela->availableGeometry().center() - visualizador.rect().center());
    visualizador.exec();
}

// --- receipts and contracts ---

void ImprimirOS::ReciboServioPrestadoTerceirizado1Click()
{
    // The dataset name is spelt differently from the template's file name and is shared with the
    // two contracts below; it is the name the query is bound under, so it cannot be tidied up here
    // alone.
    ImprimeDaOS(QStringLiteral("ReciboServicoTerceirizado.fr3"), QStringLiteral("ReciboServicoTerceirado"),
                exq::supervision::MontaReciboServicoTerceirizado(),
                QStringLiteral("OS Não Possui Serviço Terceirizado Para Gerar o Recibo"));
}

void ImprimirOS::ContratodeNovaodeDvida1Click()
{
    ImprimeDaOS(QStringLiteral("NovacaoDivida.fr3"), QStringLiteral("ReciboServicoTerceirado"),
                exq::supervision::MontaNovacaoDivida(), QStringLiteral("OS Não Possui Acordo!"),
                QStringLiteral("MontaNovacaoDivida - qryReciboTerceirizado.sql"));
}

void ImprimirOS::ContratodePrestaodeServio1Click()
{
    // Shares the dataset name and the refusal with ContratodeNovaodeDvida1Click; the template, the
    // query and the diagnostic name differ.
    ImprimeDaOS(QStringLiteral("PrestacaoServico.fr3"), QStringLiteral("ReciboServicoTerceirado"),
                exq::supervision::MontaPrestacaoServico(), QStringLiteral("OS Não Possui Acordo!"),
                QStringLiteral("MontaPrestacaoServico - qryReciboTerceirizado.sql"));
}

// Printed as it comes, also without a row.
void ImprimirOS::Duplicata1Click()
{
    // Calls Imprime directly because ImprimeDaOS would stop at an empty query.
    if (ListaComLinhas())
        Imprime(QStringLiteral("Duplicata.fr3"), QStringLiteral("Duplicata"), exq::supervision::MontaDuplicata(),
                {{":os", Campo("idOS").toInt()}});
}

void ImprimirOS::ReciboAjudadeCustoparaFamiliares1Click()
{
    if (!ListaComLinhas())
        return;
    TfrmImpAjudaCustoFamilia recibo;
    // The key must be set before exec(): the dialog uses it for the receipt's query and for the
    // line in the order's history. The applicant is only a first suggestion for the recipient, and
    // what stands in the fields is checked when the receipt is requested.
    recibo.idOS = Campo("idOS").toInt();
    recibo.edtRecebedor->setText(Campo("nmSolicitante").toString().trimmed());
    recibo.edtCPF->setTexto(Campo("cdCPFCNPJSolicitante").toString().trimmed());
    recibo.exec();
}

// --- the wake ---

void ImprimirOS::ImprimirQRCode1Click()
{
    // Only status 1 passes. An empty list reads as 0 and is refused with the same message.
    if (Campo("idStatusOS").toInt() != 1) {
        Local->MSG_OK(QStringLiteral("Somente OS Aberta pode Gerar o QR-CODE!"), false);
        return;
    }
    TfrmQrCode cartao;
    cartao.idOS = Campo("idOS").toInt();
    const QDateTime sepultamento = exq::db::asDateTime(Campo("dtSepultamento"));
    // Without a valid burial date both lines keep the dialog's initial values. A burial at 15:30
    // gives "Horário: 15:30".
    if (sepultamento.isValid()) {
        cartao.dataSepultamento = QStringLiteral("Sepultamento: ") + exq::formatDate(sepultamento.date());
        cartao.HoraSepultamento = QStringLiteral("Horário: ") + sepultamento.time().toString(QStringLiteral("HH:mm"));
    }
    // A null cemetery reads as 0, so the place is left out instead of showing a label with no name
    // after it.
    if (Campo("idCemiterio").toInt() > 0)
        cartao.LocalSepultamento = QStringLiteral("Local: ") + Campo("nmCemiterio").toString();
    cartao.Falecido = Campo("Falecido").toString();
    cartao.exec();
}

void ImprimirOS::MensagensVelrio1Click()
{
    ImprimeDaOS(QStringLiteral("MensagensVelorio.fr3"), QStringLiteral("Mensagens"),
                exq::supervision::MontaMensagensVelorio(), QStringLiteral("OS Não Possui Mensagens"));
}

QString ImprimirOS::MontaPulseira()
{
    // A null flOSDeMembro counts as 0, so such an order still gets its wristband; a flag of 1
    // gives no row. The left joins keep the row when the deceased or the street is missing. The
    // house number comes from the order itself, the rest of the address from vwEndereco.
    return QStringLiteral("SELECT O.cdOS, P.nmPessoa, E.nmLogradouro, E.nmBairro, E.nmCidadeUF, O.nnEnderecoVelorio "
                          "FROM funOS O "
                          "LEFT JOIN tbgPessoa P ON P.idPessoa = O.idPessoaFalecida "
                          "LEFT JOIN vwEndereco E ON E.idLogradouro = O.idLogradouroVelorio "
                          "WHERE O.idOS = :os AND COALESCE(O.flOSDeMembro, 0) = 0");
}

void ImprimirOS::PulseiraFalecido1Click()
{
    if (!ListaComLinhas())
        return;
    const exq::db::SqlParams params{{":os", Campo("idOS").toInt()}};
    // An order of a member ends here without a message, which is why ImprimeDaOS, with its refusal
    // text, is not used.
    if (!exq::db::Query(db(), MontaPulseira(), params).next())
        return;
    Imprime(QStringLiteral("PulseiraFalecido.fr3"), QStringLiteral("Mensagens"), MontaPulseira(), params);
}

} // namespace exq::service_orders
