/*
 * Compares each branch's open quantity with the quantities it supports and is alerted at, and
 * marks the row with the resulting level. Before the first refresh the user's access is read, then
 * the branch box and the dates are filled, in that order because the box depends on the access
 * flag. MontaQry then checks the dates, settles the branch ids in idFiliaisPrestadoras, queries
 * them and passes the rows to MostraNovos. Visualizar runs the same path after checking the dates
 * with messages.
 */
#include "supervision/screens/ufrmMonitoraOSAbertas.h"

#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/services/MaskedEdit.h"
#include "core/uDM.h"
#include "core/widgets/SaidaDoCampo.h"
#include "platform/db/Query.h"
#include "supervision/ConsultasDosMonitores.h"
#include "supervision/Contingencia.h"
#include "supervision/screens/AberturaDaOS.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <optional>

using exq::MaskedEdit;
using exq::supervision::ColunaDoMonitor;
using exq::supervision::ConfiguracaoDoMonitor;
namespace contingencia = exq::supervision::contingencia;
namespace monitores = exq::supervision::monitores;

namespace {

ConfiguracaoDoMonitor configuracao()
{
    using exq::SortKind;
    // The columns take 380 of the 488 (170 + 3 x 70). Their order must match the indexes MontaQry
    // writes to.
    ConfiguracaoDoMonitor cfg = exq::supervision::BarraLateral(
        488, {ColunaDoMonitor{QStringLiteral("Filial"), 170},
              ColunaDoMonitor{QStringLiteral("Qt. Suporta"), 70, SortKind::Number, true},
              ColunaDoMonitor{QStringLiteral("Qt. Alerta"), 70, SortKind::Number, true},
              ColunaDoMonitor{QStringLiteral("Qt. Aberto"), 70, SortKind::Number, true}});
    // 2 green, 3 orange, 4 red.
    cfg.imagens = {QColor(), QColor(), QColor(0, 170, 0), QColor(255, 140, 0), QColor(220, 0, 0)};
    // The level from NivelDaFilial is used directly as an index into these images, so the two
    // empty colours hold places 0 and 1 and must stay.
    return cfg;
}

// Keeps a missing quantity apart from a real zero, so NivelDaFilial can tell them apart. Null and
// text that is not an integer both come back empty.
std::optional<int> inteiro(const exq::db::Query& q, const QString& coluna)
{
    const QVariant valor = q.value(coluna);
    if (valor.isNull())
        return std::nullopt;
    bool ok = false;
    const int numero = valor.toInt(&ok);
    return ok ? std::optional<int>(numero) : std::nullopt;
}

QString texto(std::optional<int> numero)
{
    return numero ? QString::number(*numero) : QString();
}

} // namespace

TfrmMonitoraOSAbertas::TfrmMonitoraOSAbertas(QWidget* parent) : MonitorLateral(configuracao(), parent)
{
    setObjectName(QStringLiteral("frmMonitoraOSAbertas"));
    setWindowTitle(QStringLiteral("Monitoramento de Contingência"));
    auto* filtros = new QGridLayout;
    cmbFilialPrestadora = new QComboBox(this);
    cmbFilialPrestadora->setObjectName(QStringLiteral("cmbFilialPrestadora"));
    EdtDtInicio = new MaskedEdit(MaskedEdit::Tipo::Data, this);
    EdtDtInicio->setObjectName(QStringLiteral("EdtDtInicio"));
    EdtDtFim = new MaskedEdit(MaskedEdit::Tipo::Data, this);
    EdtDtFim->setObjectName(QStringLiteral("EdtDtFim"));
    btVisualizar = new QPushButton(QStringLiteral("Visualizar"), this);
    btVisualizar->setObjectName(QStringLiteral("btVisualizar"));
    btVisualizar->setAutoDefault(false);
    filtros->addWidget(new QLabel(QStringLiteral("Filial Prestadora"), this), 0, 0, 1, 3);
    filtros->addWidget(cmbFilialPrestadora, 1, 0, 1, 3);
    filtros->addWidget(new QLabel(QStringLiteral("Dt. Início"), this), 2, 0);
    filtros->addWidget(new QLabel(QStringLiteral("Dt. Fim"), this), 2, 1);
    filtros->addWidget(EdtDtInicio, 3, 0);
    filtros->addWidget(EdtDtFim, 3, 1);
    filtros->addWidget(btVisualizar, 3, 2);
    Corpo->addLayout(filtros);
    lblTitulo = RotuloNegrito(QStringLiteral("Filiais e a quantidade de serviços suportadas"), this);
    Corpo->addWidget(lblTitulo);
    // Commented grid of three columns: the branch box spans all of them, and the two dates share
    // the last row with the button.
    EdtDtInicio->installEventFilter(this);
    connect(btVisualizar, &QPushButton::clicked, this, [this] { btVisualizarClick(); });
}

void TfrmMonitoraOSAbertas::AntesDaPrimeiraAtualizacao()
{
    // Sets AcessaTodasFiliais, which the next call and every later povoaFiliais read; run after
    // them, the box would be filled with the flag's earlier value.
    VerificaAcessoFiliais();
    MontaFilialPrestadora();
    // The server's date is used, so a wrong clock on the workstation does not shift the period. On
    // 10 March the fields start as 10 and 11 March.
    const QDate hoje = Local->DataServidor().date();
    EdtDtInicio->setValor(hoje);
    EdtDtFim->setValor(hoje.addDays(1));
}

void TfrmMonitoraOSAbertas::VerificaAcessoFiliais()
{
    const QList<int> grupos = contingencia::GruposTodasAsFiliais(*Local->Implantacao);
    const monitores::Consulta c = monitores::AcessaTodasAsFiliais(Local->idUsuario, grupos);
    exq::db::Query q(DM->ADOConnection1, c.sql, c.params);
    // The rows' content is not used: one row is enough to grant access to all branches.
    AcessaTodasFiliais = q.next();
}

void TfrmMonitoraOSAbertas::MontaFilialPrestadora()
{
    const monitores::Consulta c = monitores::FiliaisDaContingencia(Local->idUsuario, AcessaTodasFiliais);
    // MontaQry reads an index of 0 or below as the choice of all branches, so that entry has to
    // stay first.
    Local->MontaCbb(QStringLiteral("-- TODAS AS FILIAIS --"), QStringLiteral("idFilial"), QStringLiteral("nmFilial"),
                    cmbFilialPrestadora, c.sql, c.params);
}

void TfrmMonitoraOSAbertas::povoaFiliais()
{
    const monitores::Consulta c = monitores::FiliaisDaContingencia(Local->idUsuario, AcessaTodasFiliais, true);
    QList<int> filiais;
    exq::db::Query q(DM->ADOConnection1, c.sql, c.params);
    while (q.next())
        filiais << static_cast<int>(q.integer(QStringLiteral("idFilial")));
    // Assigned only once the read has finished, so a failure midway keeps the previous ids instead
    // of a partial list.
    idFiliaisPrestadoras = filiais;
}

bool TfrmMonitoraOSAbertas::eventFilter(QObject* objeto, QEvent* evento)
{
    // Leaving the field for another one, not the window: a message, another window or closing
    // is no exit.
    if (objeto == EdtDtInicio && evento->type() == QEvent::FocusOut &&
        exq::SaidaParaOutroCampo(*static_cast<QFocusEvent*>(evento), *EdtDtInicio))
        EdtDtInicioExit();
    // The event is passed on even after the exit step, so the field still gets its own focus
    // handling.
    return MonitorLateral::eventFilter(objeto, evento);
}

void TfrmMonitoraOSAbertas::EdtDtInicioExit()
{
    // An empty start leaves the end date as it was.
    if (EdtDtInicio->Vazio())
        return;
    const QVariant inicio = EdtDtInicio->Valor();
    if (!Local->ValidaData(EdtDtInicio->Texto(), false) || inicio.isNull()) {
        Local->MSG_OK(QStringLiteral("O Campo 'Dt. Início' é inválido!"), false);
        EdtDtInicio->setFocus();
        return;
    }
    // Replaces whatever the end field held: a start of 10 March gives 11 March. For a longer
    // period, the end has to be typed after leaving the start.
    EdtDtFim->setValor(inicio.toDate().addDays(1));
}

void TfrmMonitoraOSAbertas::btVisualizarClick()
{
    const struct {
        MaskedEdit* campo;
        const char* mensagem;
    } checagens[] = {{EdtDtInicio, "O Campo 'Dt. Início' é inválido!"}, {EdtDtFim, "O Campo 'Dt. Fim' é inválido!"}};
    // Stops at the first bad field, start before end, so the user gets one message and the cursor
    // lands where the correction is needed.
    for (const auto& c : checagens) {
        if (!Local->ValidaData(c.campo->Texto(), false)) {
            Local->MSG_OK(QString::fromUtf8(c.mensagem), false);
            c.campo->setFocus();
            return;
        }
    }
    Atualiza([this] { MontaQry(); });
}

void TfrmMonitoraOSAbertas::MontaQry()
{
    bool validas = true;
    for (MaskedEdit* campo : {EdtDtInicio, EdtDtFim}) {
        // Both fields are checked before leaving, so each mark is brought up to date even when the
        // first date is already wrong. No message is shown here, unlike in btVisualizarClick.
        const bool valida = Local->ValidaData(campo->Texto(), false);
        Marca(campo, !valida);
        validas = validas && valida;
    }
    if (!validas)
        return;
    // Covers -1, when nothing is selected, as well as the first entry. The ids are read again on
    // each such refresh.
    if (cmbFilialPrestadora->currentIndex() <= 0)
        povoaFiliais();
    else
        idFiliaisPrestadoras = {Local->CbbChave(cmbFilialPrestadora)};
    std::optional<QDate> inicio, fim;
    // The period is all or nothing: with just one date filled, both stay unset and the query gets
    // neither.
    if (!EdtDtInicio->Vazio() && !EdtDtFim->Vazio()) {
        inicio = EdtDtInicio->Valor().toDate();
        fim = EdtDtFim->Valor().toDate();
    }
    // The rows read reach the list together in MostraNovos: a failure leaves the rows already shown.
    if (!idFiliaisPrestadoras.isEmpty()) {
        const monitores::Consulta c = monitores::Contingencia(idFiliaisPrestadoras, inicio, fim);
        exq::db::Query q(DM->ADOConnection1, c.sql, c.params);
        while (q.next()) {
            exq::supervision::LinhaNova item = NovoItem(static_cast<int>(q.integer(QStringLiteral("idContingencia"))));
            item.Define(0, q.text(QStringLiteral("nmFilial")).trimmed());
            // Quantities 0 to 2 go to columns 1 to 3. A missing one shows as blank but carries 0
            // as its value, while a real zero shows as "0".
            const std::optional<int> numeros[] = {inteiro(q, QStringLiteral("qtSuportada")),
                                                  inteiro(q, QStringLiteral("qtAlerta")),
                                                  inteiro(q, QStringLiteral("qtAberta"))};
            for (int i = 0; i < 3; ++i)
                item.Define(i + 1, texto(numeros[i]), numeros[i] ? QVariant(*numeros[i]) : QVariant(0));
            // A row whose level cannot be told gets no ball.
            if (const std::optional<contingencia::Nivel> nivel =
                    contingencia::NivelDaFilial(numeros[0], numeros[1], numeros[2]))
                item.DefineImagem(*nivel);
        }
    }
    // Also reached when there are no branch ids: the query is skipped and no new rows are handed
    // over.
    MostraNovos();
}

void TfrmMonitoraOSAbertas::AbreItem(int chave)
{
    // The key is the idContingencia given to NovoItem, so it is the contingency record that opens,
    // not the branch.
    exq::supervision::AbreRegistroNaLista(QString::fromLatin1(kTelaDoCadastro), chave);
}

EXQ_REGISTER_SCREEN(TfrmMonitoraOSAbertas)
