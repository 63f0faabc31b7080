/*
 * Records one performed service of an order or a sale, with its executor, helper, route, dates and
 * vehicle, and optionally a second vehicle that takes over from the first. The caller sets the ids
 * and current values, FormShow loads the lists from them, and the chosen kind of service then
 * decides which fields are open and which checks apply. Both vehicles use the same set of
 * controls, V1 and V2, so most helpers take the vehicle as an argument. Saving validates, works
 * out the commissions and closes with mrOk without storing the service. The caller then reads the
 * outcome through Servico and Substituidos while the dialog still exists.
 */
#include "service_orders/screens/dialogos/ufrmEscolherServicoPrestado.h"

#include "core/Local.h"
#include "core/NumericEdits.h"
#include "core/services/ServidoresPermitidos.h"
#include "core/uClasses.h"
#include "core/uDM.h"
#include "platform/app/DeploymentSettings.h"
#include "platform/net/RoadDistance.h"
#include "service_orders/screens/dialogos/ufrmEscolherServicoDiaria.h"
#include "service_orders/screens/ordem/ChavesOS.h"
#include "service_orders/screens/ordem/ControlesOS.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>
#include <algorithm>

namespace exq::service_orders {

namespace {

using namespace controles;

// The cursor shows the hourglass while it lives.
struct Ampulheta {
    Ampulheta() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Ampulheta() { QApplication::restoreOverrideCursor(); }
    // Qt keeps override cursors on a stack, so each set needs exactly one restore. A copy would
    // restore a second time and remove a cursor that belongs to someone else.
    Ampulheta(const Ampulheta&) = delete;
    Ampulheta& operator=(const Ampulheta&) = delete;
};

const QString kMensagemDatas = QStringLiteral("O Campo 'Dt. Início e Dt. Fim' são obrigatórios!\nVerifique se as datas "
                                              "são válidas.");
const QString kMensagemHoras = QStringLiteral("O Campo 'Hr. Início e Hr. Fim' são obrigatórios!\nVerifique se as horas "
                                              "são válidas.");
const QString kMensagemOrdem = QStringLiteral("A Data Final Não pode Ser Menor que a data Inicial!");
const QString kMensagemFuturo = QStringLiteral("A Data Final Não pode Ser Menor que 3 dias futuros!");

// Sets the background along with the enabled state, so a closed field is grey and an open one
// white. Calling it again simply overrides the earlier state, which cmbServicoChange relies on.
void habilita(QWidget* w, bool ativo)
{
    w->setEnabled(ativo);
    QPalette p = w->palette();
    p.setColor(QPalette::Base, ativo ? QColor(Qt::white) : QColor(Qt::lightGray));
    w->setPalette(p);
}

} // namespace

TfrmEscolherServicoPrestado::TfrmEscolherServicoPrestado(QWidget* parent) : TfrmSimples(parent)
{
    setObjectName(QStringLiteral("frmEscolherServicoPrestado"));
    setWindowTitle(QStringLiteral("Serviços Prestados na OS"));
    auto* principal = new QHBoxLayout(this);
    auto* esquerda = new QVBoxLayout;
    principal->addLayout(esquerda);

    esquerda->addWidget(new QLabel(QStringLiteral("Serviço Prestado"), this));
    cmbServico = Lista(this, "cmbServico", QStringLiteral("-- ESCOLHA UM SERVIÇO --"), true);
    esquerda->addWidget(cmbServico);
    V1 = montaVeiculo(this, QString());
    // montaVeiculo hands back the controls and not their frame. The grid layout makes the frame
    // their parent, so any one of them leads to it.
    esquerda->addWidget(V1.cmbPrestadora->parentWidget());
    esquerda->addWidget(new QLabel(QStringLiteral("Ex. 1: Rua das Flores, 100, Centro, Campinas, SP"), this));
    esquerda->addWidget(new QLabel(QStringLiteral("Ex. 2: Avenida Brasil, 2000, SP"), this));
    chkSegundoVeiculo = Caixa(this, "chkSegundoVeiculo", QStringLiteral("Hávera Troca de Veículo"));
    esquerda->addWidget(chkSegundoVeiculo);
    btnSalvar = Botao(this, "btnSalvar", QStringLiteral("Gravar"));
    btnCancelar = Botao(this, "btnCancelar", QStringLiteral("Cancelar"));
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnSalvar);
    botoes->addWidget(btnCancelar);
    esquerda->addLayout(botoes);

    pnlLateral = new QGroupBox(QStringLiteral("DADOS DO SEGUNDO VEICULO"), this);
    pnlLateral->setObjectName(QStringLiteral("pnlLateral"));
    auto* lateral = new QVBoxLayout(pnlLateral);
    V2 = montaVeiculo(pnlLateral, QStringLiteral("2"));
    lateral->addWidget(V2.cmbPrestadora->parentWidget());
    principal->addWidget(pnlLateral);
    pnlLateral->hide();

    // The signals used here, activated and clicked, fire on user action and not when code changes
    // the selection or the tick. Loading code that needs the handlers' effect therefore has to
    // call them itself, as MontaServico and FormShow do.
    connect(cmbServico, qOverload<int>(&QComboBox::activated), this, [this] { cmbServicoChange(); });
    connect(V1.cmbExecutante, qOverload<int>(&QComboBox::activated), this, [this] { cmbExecutanteClick(); });
    connect(chkSegundoVeiculo, &QCheckBox::clicked, this, [this] { chkSegundoVeiculoClick(); });
    connect(V1.edtTrasladoDe, &QLineEdit::editingFinished, this, [this] { edtTrasladoParaExit(); });
    connect(V1.edtTrasladoPara, &QLineEdit::editingFinished, this, [this] { edtTrasladoParaExit(); });
    connect(V2.edtTrasladoDe, &QLineEdit::editingFinished, this, [this] { edtTrasladoPara2Exit(); });
    connect(V2.edtTrasladoPara, &QLineEdit::editingFinished, this, [this] { edtTrasladoPara2Exit(); });
    connect(btnSalvar, &QPushButton::clicked, this, [this] { btnSalvarClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { setModalResult(mrCancel); });
    resize(479, height());
}

// Builds one vehicle's controls inside a new frame. The suffix keeps object names distinct between
// the two sets: with "2" the first combo is named cmbPrestadora2, with an empty suffix
// cmbPrestadora.
TfrmEscolherServicoPrestado::Veiculo TfrmEscolherServicoPrestado::montaVeiculo(QWidget* pai, const QString& sufixo)
{
    auto* quadro = new QWidget(pai);
    auto* g = new QGridLayout(quadro);
    g->setContentsMargins(0, 0, 0, 0);
    const auto nome = [&sufixo](const char* base) { return (QLatin1String(base) + sufixo).toLatin1(); };
    // The names live as long as the call; nomeado copies them.
    Veiculo v;
    const QByteArray nPrestadora = nome("cmbPrestadora"), nDe = nome("edtTrasladoDe"), nPara = nome("edtTrasladoPara"),
                     nKm = nome("edtKmTraslado"), nExecutante = nome("cmbExecutante"), nTexto = nome("edtExecutante"),
                     nAjudante = nome("cmbAjudante"), nDtIni = nome("EdtDtInicioVeiculo"),
                     nHrIni = nome("EdtHrInicioVeiculo"), nDtFim = nome("EdtDtFimVeiculo"),
                     nHrFim = nome("EdtHrFimVeiculo"), nVeiculo = nome("cmbVeiculo"), nIdaVinda = nome("chkIdaVinda");
    v.cmbPrestadora = Lista(quadro, nPrestadora.constData(), QStringLiteral("-- ESCOLHA UMA FILIAL"), true);
    v.edtTrasladoDe = Edit(quadro, nDe.constData(), 50);
    v.edtTrasladoPara = Edit(quadro, nPara.constData(), 50);
    v.edtKmTraslado = nomeado(new TIntegerEdt(quadro), nKm.constData());
    v.cmbExecutante = Lista(quadro, nExecutante.constData(), QStringLiteral("--ESCOLHA O EXECUTANTE"), true);
    v.edtExecutante = Edit(quadro, nTexto.constData(), 100);
    v.edtExecutante->hide();
    v.cmbAjudante = Lista(quadro, nAjudante.constData(), QStringLiteral("--ESCOLHA O AJUDANTE"), true);
    v.EdtDtInicioVeiculo = Mascara(quadro, nDtIni.constData(), MaskedEdit::Tipo::Data);
    v.EdtHrInicioVeiculo = Mascara(quadro, nHrIni.constData(), MaskedEdit::Tipo::Hora);
    v.EdtDtFimVeiculo = Mascara(quadro, nDtFim.constData(), MaskedEdit::Tipo::Data);
    v.EdtHrFimVeiculo = Mascara(quadro, nHrFim.constData(), MaskedEdit::Tipo::Hora);
    v.cmbVeiculo = Lista(quadro, nVeiculo.constData(), QStringLiteral("-- ESCOLHA UM VEICULO"), true);
    v.chkIdaVinda = Caixa(quadro, nIdaVinda.constData(), QStringLiteral("Serviço com Retorno"));
    // The row counter moves on with the last widget of each row, so a new field must keep the l++
    // on the final addWidget of its row.
    int l = 0;
    g->addWidget(new QLabel(QStringLiteral("Filial Prestadora"), quadro), l, 0);
    g->addWidget(v.cmbPrestadora, l++, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("De:"), quadro), l, 0);
    g->addWidget(v.edtTrasladoDe, l++, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Para:"), quadro), l, 0);
    g->addWidget(v.edtTrasladoPara, l++, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Km"), quadro), l, 0);
    g->addWidget(v.edtKmTraslado, l, 1);
    g->addWidget(v.chkIdaVinda, l++, 2, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Executante:"), quadro), l, 0);
    g->addWidget(v.cmbExecutante, l, 1, 1, 3);
    // The executor's combo and the free-text name share this grid cell; cmbServicoChange shows one
    // and hides the other.
    g->addWidget(v.edtExecutante, l++, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Ajudante:"), quadro), l, 0);
    g->addWidget(v.cmbAjudante, l++, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Dt. Início"), quadro), l, 0);
    g->addWidget(v.EdtDtInicioVeiculo, l, 1);
    g->addWidget(new QLabel(QStringLiteral("Hr. Início"), quadro), l, 2);
    g->addWidget(v.EdtHrInicioVeiculo, l++, 3);
    g->addWidget(new QLabel(QStringLiteral("Dt. Fim"), quadro), l, 0);
    g->addWidget(v.EdtDtFimVeiculo, l, 1);
    g->addWidget(new QLabel(QStringLiteral("Hr. Fim"), quadro), l, 2);
    g->addWidget(v.EdtHrFimVeiculo, l++, 3);
    g->addWidget(new QLabel(QStringLiteral("Veículo do Traslado"), quadro), l, 0);
    g->addWidget(v.cmbVeiculo, l++, 1, 1, 3);
    return v;
}

// Looks up the chosen kind by key in tipos_ and returns nullptr when none is chosen. The pointer
// goes into that vector, so it must not be kept across a call to MontaServico, which replaces the
// contents.
const TipoServicoPrestado* TfrmEscolherServicoPrestado::Tipo() const
{
    const int chave = Chave(cmbServico);
    for (const TipoServicoPrestado& t : tipos_)
        if (t.idServicoPrestado == chave)
            return &t;
    return nullptr;
}

// --- the lists ---

void TfrmEscolherServicoPrestado::FormShow()
{
    // The order of the calls matters. MontaServico may select the current kind and so set
    // flServicoDiaria, and MontaPessoa filters the people by that flag; the other way round, a
    // daily service would first list people it has to leave out.
    flServicoDiaria = false;
    MontaFilialPrestadora();
    MontaServico();
    MontaVeiculo();
    // A sale has no order totals to load, so vlTotalOS and vlTotalParcela keep the values they
    // had.
    if (idOS > 0)
        VerificaValoresOS();
    MontaPessoa();
    // An existing row describes one vehicle, so the second one is switched off and its box hidden.
    // The handler is called by hand because setChecked does not emit clicked.
    if (idServicoPrestadoOS > 0) {
        chkSegundoVeiculo->setChecked(false);
        chkSegundoVeiculoClick();
        chkSegundoVeiculo->hide();
    }
    resize(479, height());
}

void TfrmEscolherServicoPrestado::MontaFilialPrestadora()
{
    const QString sql = QStringLiteral("SELECT idFilial, nmFilial FROM tbgFilial WHERE flDesativada = 0 "
                                       "AND flFilialPrestadoraServico = 1 ORDER BY nmFilial");
    V1.cmbPrestadora->Preenche(sql, {}, QStringLiteral("idFilial"), QStringLiteral("nmFilial"));
    // The second vehicle's list is loaded just for a new service, since FormShow closes that panel
    // when a row is being changed. MontaVeiculo follows the same rule.
    if (idServicoPrestadoOS == 0)
        V2.cmbPrestadora->Preenche(sql, {}, QStringLiteral("idFilial"), QStringLiteral("nmFilial"));
    if (idfilialPrestadora > 0)
        V1.cmbPrestadora->setChave(idfilialPrestadora);
}

void TfrmEscolherServicoPrestado::MontaServico()
{
    tipos_ = TiposDeServicoPrestado(DM->ADOConnection1, idOS, idVenda);
    cmbServico->Esvazia();
    for (const TipoServicoPrestado& t : tipos_)
        cmbServico->addItem(t.nmServicoPrestado, t.idServicoPrestado);
    // Passing true marks this as loading, so the route and names of the row being changed are not
    // wiped. If the current kind is not in the list, setChave fails and the fields stay as they
    // are.
    if (idServicoPrestado > 0 && cmbServico->setChave(idServicoPrestado))
        cmbServicoChange(true);
}

void TfrmEscolherServicoPrestado::MontaVeiculo()
{
    // The joins may find no branch or model, and a single null would turn the whole concatenation
    // into null. COALESCE keeps the label: number 12 of branch Centro with plate ABC1234 and no
    // model reads "Centro - 12 - ABC1234 - ".
    const QString sql = QStringLiteral(
        "SELECT V.idVeiculo, TRIM(COALESCE(F.nmFilial, '')) || ' - ' || TRIM(COALESCE(V.nnVeiculo, '')) || ' - ' || "
        "TRIM(COALESCE(V.dsPlaca, '')) || ' - ' || TRIM(COALESCE(M.nmModelo, '')) AS dsVeiculo "
        "FROM frtVeiculo V LEFT JOIN frtModelo M ON M.idModelo = V.idModelo "
        "LEFT JOIN tbgFilial F ON F.idFilial = V.idFilial "
        "WHERE V.flInativo = 0 ORDER BY F.nmFilial, V.nnVeiculo, V.idVeiculo");
    V1.cmbVeiculo->Preenche(sql, {}, QStringLiteral("idVeiculo"), QStringLiteral("dsVeiculo"));
    if (idServicoPrestadoOS == 0)
        V2.cmbVeiculo->Preenche(sql, {}, QStringLiteral("idVeiculo"), QStringLiteral("dsVeiculo"));
    if (idVeiculo > 0)
        V1.cmbVeiculo->setChave(idVeiculo);
}

void TfrmEscolherServicoPrestado::VerificaValoresOS()
{
    const ValoresDaOS v = ValoresParaServicos(DM->ADOConnection1, idOS, TipoOSDoacao());
    vlTotalOS = v.vlTotalOS;
    vlTotalParcela = v.vlTotalParcela;
}

// Refills a people combo from the team already held in equipe_, without another query. For a daily
// service, entries without an idFuncionario are left out. Entries are keyed by career, so chave is
// a career id, and zero or less selects nobody. Signals are blocked so that emptying and refilling
// does not set off handlers.
void TfrmEscolherServicoPrestado::preencheEquipe(exq::QueryCombo* combo, const QString& prompt, int chave) const
{
    const QSignalBlocker quieto(combo);
    combo->setEntradaNula(prompt);
    combo->Esvazia();
    for (const PessoaDaEquipe& p : equipe_)
        if (!flServicoDiaria || p.idFuncionario > 0)
            combo->addItem(p.nmFuncionario, p.idCarreira);
    if (chave > 0)
        combo->setChave(chave);
}

// Loads the team once into equipe_. The second vehicle's combos and the refill after a change of
// kind draw on it later, so they depend on this having run.
void TfrmEscolherServicoPrestado::MontaPessoa()
{
    equipe_ = EquipeDaOS(DM->ADOConnection1, idOS, idVenda);
    preencheEquipe(V1.cmbExecutante, QStringLiteral("--ESCOLHA O EXECUTANTE"), idExecutante);
    preencheEquipe(V1.cmbAjudante, QStringLiteral("--ESCOLHA O AJUDANTE"), idAjudante);
}

// --- the kind and the people ---

void TfrmEscolherServicoPrestado::cmbServicoChange(bool carregando)
{
    const TipoServicoPrestado* t = Tipo();
    if (!t)
        return;
    flAlteraOS = t->flAlteraStatusOS;
    for (const Veiculo* v : {&V1, &V2}) {
        for (QWidget* w : std::initializer_list<QWidget*>{v->edtTrasladoDe, v->edtTrasladoPara, v->edtKmTraslado,
                                                          v->cmbVeiculo, v->EdtDtInicioVeiculo, v->EdtHrInicioVeiculo,
                                                          v->EdtDtFimVeiculo, v->EdtHrFimVeiculo})
            habilita(w, t->flTraslado);
        // Has to come after the loop above, which closes the date fields for a kind without a
        // route. A kind with flTraslado off and flExigeDataHora on thus ends with its dates and
        // times open but route, distance and vehicle closed.
        if (t->flExigeDataHora)
            for (QWidget* w : std::initializer_list<QWidget*>{v->EdtDtInicioVeiculo, v->EdtHrInicioVeiculo,
                                                              v->EdtDtFimVeiculo, v->EdtHrFimVeiculo})
                habilita(w, true);
        v->cmbExecutante->setVisible(t->flExecutante);
        v->cmbAjudante->setEnabled(t->flExecutante);
        v->edtExecutante->setVisible(!t->flExecutante);
        habilita(v->cmbPrestadora, t->flExigeFilial);
    }
    if (!carregando) {
        // A new kind starts its route and names afresh; the row being changed keeps its own.
        if (t->flTraslado)
            V1.edtTrasladoDe->clear();
        else if (!nomeFilial.isEmpty())
            V1.edtTrasladoDe->setText(nomeFilial);
        V1.edtExecutante->clear();
        V2.edtExecutante->clear();
        V1.cmbPrestadora->setChave(QVariant());
        V2.cmbPrestadora->setChave(QVariant());
    }
    chkSegundoVeiculo->setEnabled(t->flTraslado);
    // This one kind takes a typed name instead of a person from the list, whatever its
    // flExecutante says. It must follow the loop, which would otherwise set the visibility back.
    if (t->idServicoPrestado == ServicoPrestadoSemExecutante()) {
        V1.cmbExecutante->hide();
        V1.cmbAjudante->setEnabled(false);
        V1.edtExecutante->show();
    }
    const bool eraDiaria = flServicoDiaria;
    flServicoDiaria = t->flDiaria;
    // The people offered differ between daily and other services, so the combos are refilled when
    // that changes, keeping the current choice if it is still listed. On the first showing equipe_
    // is still empty here and MontaPessoa does the filling.
    if (flServicoDiaria != eraDiaria && !equipe_.empty()) {
        preencheEquipe(V1.cmbExecutante, QStringLiteral("--ESCOLHA O EXECUTANTE"), Chave(V1.cmbExecutante));
        preencheEquipe(V1.cmbAjudante, QStringLiteral("--ESCOLHA O AJUDANTE"), Chave(V1.cmbAjudante));
    }
    tipoAnterior_ = t->idServicoPrestado;
}

void TfrmEscolherServicoPrestado::cmbExecutanteClick()
{
    if (flServicoDiaria)
        idPessoaDiaria = Chave(V1.cmbExecutante);
}

void TfrmEscolherServicoPrestado::chkSegundoVeiculoClick()
{
    // The second vehicle's people are filled at the moment the box is ticked, so they follow the
    // daily filter in force then, and ticking again clears earlier choices.
    if (chkSegundoVeiculo->isChecked()) {
        pnlLateral->show();
        preencheEquipe(V2.cmbExecutante, QStringLiteral("--ESCOLHA O EXECUTANTE"), 0);
        preencheEquipe(V2.cmbAjudante, QStringLiteral("--ESCOLHA O AJUDANTE"), 0);
        resize(940, height());
    } else {
        pnlLateral->hide();
        resize(479, height());
    }
}

// --- the road distance ---

void TfrmEscolherServicoPrestado::edtTrasladoParaExit()
{
    MontaDadosOrigemDestinoGoogle(V1);
}

void TfrmEscolherServicoPrestado::edtTrasladoPara2Exit()
{
    MontaDadosOrigemDestinoGoogle(V2);
}

// Looks up the road distance between the two places and fills in the kilometres. It does nothing
// when a place is missing, both are equal or no service address is configured, so the distance can
// still be typed by hand.
void TfrmEscolherServicoPrestado::MontaDadosOrigemDestinoGoogle(const Veiculo& v)
{
    const Ampulheta ampulheta;
    const QString de = v.edtTrasladoDe->text().trimmed();
    const QString para = v.edtTrasladoPara->text().trimmed();
    if (de.isEmpty() || para.isEmpty() || de == para || !Local->Implantacao)
        return;
    const net::RoadDistanceSettings configuracao = net::RoadDistanceSettings::fromDeployment(*Local->Implantacao);
    if (configuracao.address.isEmpty())
        return;
    const QString erro = QStringLiteral("Erro ao realizar a consulta de lugares: ");
    // The configured address is checked against the session's permitted servers before any request
    // goes out; a refusal is shown to the user and ends the lookup.
    const QString recusa = exq::ServidoresPermitidos::daSessao(*Local).recusa(
        configuracao.address, net::RoadDistanceSettings::kAddressKey + QStringLiteral(" em Implantacao.ini"));
    if (!recusa.isEmpty()) {
        Local->MSG_OK(erro + recusa, true);
        return;
    }
    const net::RoadDistance r = net::RoadDistanceClient(configuracao).lookup(de, para);
    if (r.outcome == net::RoadDistance::Outcome::Failed) {
        Local->MSG_OK(erro + r.error, true);
        return;
    }
    // The service may return its own wording of the places, which replaces what was typed. setText
    // does not emit editingFinished, so this does not start another lookup.
    if (r.origin)
        v.edtTrasladoDe->setText(*r.origin);
    if (r.destination)
        v.edtTrasladoPara->setText(*r.destination);
    // The return-trip box is read at this moment. When no distance comes back, the field keeps its
    // value.
    if (const std::optional<int> km = r.kilometres(v.chkIdaVinda->isChecked()))
        v.edtKmTraslado->setValor(*km);
}

// --- saving ---

bool TfrmEscolherServicoPrestado::recusa(const QString& mensagem, QWidget* campo, bool erro)
{
    Local->MSG_OK(mensagem, erro);
    if (campo && campo->isVisible() && campo->isEnabled())
        campo->setFocus();
    return false;
}

// Returns a value just when both parts parse: "31/02/2024" with "10:00" gives nullopt, because the
// date does not exist.
std::optional<QDateTime> TfrmEscolherServicoPrestado::dataHora(const exq::MaskedEdit* campoData,
                                                               const exq::MaskedEdit* campoHora) const
{
    const QDate d = QDate::fromString(campoData->Texto(), QStringLiteral("dd/MM/yyyy"));
    const QTime h = QTime::fromString(campoHora->Texto(), QStringLiteral("HH:mm"));
    if (!d.isValid() || !h.isValid())
        return std::nullopt;
    return QDateTime(d, h);
}

bool TfrmEscolherServicoPrestado::confereExecutante(const Veiculo& v)
{
    // One executor is enough, either picked in a visible combo or typed. isHidden is used because
    // it reports an explicit hide of the control itself, while isVisible also depends on the
    // parents being shown.
    if ((v.cmbExecutante->isHidden() || Chave(v.cmbExecutante) <= 0) && v.edtExecutante->text().trimmed().isEmpty())
        return recusa(QStringLiteral("Informa o Executante do Serviço!"),
                      !v.edtExecutante->isHidden() ? static_cast<QWidget*>(v.edtExecutante) : v.cmbExecutante);
    return true;
}

bool TfrmEscolherServicoPrestado::confereDatas(const Veiculo& v)
{
    if (!TGeral::ValidaData(v.EdtDtInicioVeiculo->Texto(), true) ||
        !TGeral::ValidaData(v.EdtDtFimVeiculo->Texto(), true))
        return recusa(kMensagemDatas, v.EdtDtInicioVeiculo);
    if (!TGeral::ValidaHora(v.EdtHrInicioVeiculo->Texto(), true) ||
        !TGeral::ValidaHora(v.EdtHrFimVeiculo->Texto(), true))
        return recusa(kMensagemHoras, v.EdtHrInicioVeiculo, false);
    const std::optional<QDateTime> inicio = dataHora(v.EdtDtInicioVeiculo, v.EdtHrInicioVeiculo);
    const std::optional<QDateTime> fim = dataHora(v.EdtDtFimVeiculo, v.EdtHrFimVeiculo);
    if (!inicio || !fim)
        return recusa(kMensagemDatas, v.EdtDtInicioVeiculo);
    // Equal start and end pass; just an end before the start is refused.
    if (*inicio > *fim)
        return recusa(kMensagemOrdem, v.EdtDtFimVeiculo);
    // The end may lie at most 72 hours after the server's time. With the server at 10/03 08:00, an
    // end at 13/03 08:00 passes and 13/03 08:01 is refused.
    if (*fim > Local->DataServidor().addSecs(72 * 3600))
        return recusa(kMensagemFuturo, v.EdtDtFimVeiculo);
    return true;
}

// Checks what a kind with a route needs, and finishes with the dates. A true result therefore
// guarantees that dataHora has a value for both ends, which btnSalvarClick uses when it
// dereferences them.
bool TfrmEscolherServicoPrestado::confereTraslado(const Veiculo& v)
{
    if (v.edtTrasladoDe->text().trimmed().isEmpty())
        return recusa(QStringLiteral("o Campo 'DE' Não Pode estar Vazio"), v.edtTrasladoDe);
    if (v.edtTrasladoPara->text().trimmed().isEmpty())
        return recusa(QStringLiteral("o Campo 'PARA' Não Pode estar Vazio"), v.edtTrasladoPara);
    if (v.edtKmTraslado->Valor() == 0)
        return recusa(QStringLiteral("O Campo 'KM' não pode ser Zero!"), v.edtKmTraslado);
    if (Chave(v.cmbVeiculo) <= 0)
        return recusa(QStringLiteral("Informe o veículo do Traslado!"), v.cmbVeiculo);
    return confereDatas(v);
}

// Works out the commission of the executor and then of the helper, using one request whose kind,
// distance and dates are shared. A kind must be chosen, as Tipo() is dereferenced unchecked. On a
// refusal it returns false, possibly with the executor's amount already written, so the amounts
// count just when it returns true.
bool TfrmEscolherServicoPrestado::calculaPremios(const Veiculo& v, Money& executante, Money& ajudante)
{
    const TipoServicoPrestado& t = *Tipo();
    auto& conn = DM->ADOConnection1;
    PedidoDePremio p;
    p.tipo = t.ParaPremio();
    if (t.flComissaoPorFaixas)
        p.faixas = FaixasDePremio(conn, t.idServicoPrestado);
    if (t.flComissaoPorHora)
        p.horas = HorasDePremio(conn, t.idServicoPrestado);
    p.km = v.edtKmTraslado->Valor();
    p.inicio = dataHora(v.EdtDtInicioVeiculo, v.EdtHrInicioVeiculo).value_or(QDateTime());
    p.fim = dataHora(v.EdtDtFimVeiculo, v.EdtHrFimVeiculo).value_or(QDateTime());
    for (const auto& [combo, papel, valor] : {std::tuple{v.cmbExecutante, Papel::Executante, &executante},
                                              std::tuple{v.cmbAjudante, Papel::Ajudante, &ajudante}}) {
        // A hidden executor combo may still hold an earlier choice, so it counts as nobody. The
        // helper's combo is read regardless.
        const int carreira = !combo->isHidden() || papel == Papel::Ajudante ? Chave(combo) : 0;
        p.papel = papel;
        // Reset on each pass so that the executor's career does not carry over to the helper. A
        // chosen career with no record still counts as present, with default values, which is
        // different from nobody chosen.
        p.carreira.reset();
        if (carreira > 0)
            p.carreira = CarreiraParaPremioDe(conn, carreira).value_or(CarreiraParaPremio{});
        const Premio r = CalculaPremio(p);
        if (r.falta == Premio::Falta::SemFaixa)
            return recusa(QStringLiteral("Nenhuma faixa de premiação do serviço '%1' cobre %2 km.\nConfira as faixas "
                                         "no cadastro de serviços prestados.")
                              .arg(t.nmServicoPrestado)
                              .arg(p.km),
                          v.edtKmTraslado);
        if (r.falta == Premio::Falta::DatasInvalidas)
            return recusa(QStringLiteral("A premiação por hora do serviço '%1' precisa de datas e horas válidas de "
                                         "início e fim.")
                              .arg(t.nmServicoPrestado),
                          v.EdtDtInicioVeiculo);
        *valor = r.valor;
    }
    return true;
}

// Validates step by step and stops at the first failure with the dialog still open. The cheap
// field checks come first, then the vehicle clash question, the daily substitution and the
// commissions, and mrOk is set when all have passed.
void TfrmEscolherServicoPrestado::btnSalvarClick()
{
    // Results of an earlier attempt that was refused halfway are dropped first, so they cannot mix
    // with this one.
    vlComissaoExecutante = vlComissaoAjudante = Money();
    vlComissaoExecutanteSegundoVeiculo = vlComissaoAjudanteSegundoVeiculo = Money();
    Substituidos.clear();
    const TipoServicoPrestado* t = Tipo();
    if (!t) {
        recusa(QStringLiteral("Informa o Serviço Prestado!"), cmbServico);
        return;
    }
    // With idStatusOS 2 or 3 a kind needs flLiberacaoStatusOS to go through; other statuses skip
    // this test.
    if ((idStatusOS == 2 || idStatusOS == 3) && !t->flLiberacaoStatusOS) {
        recusa(QStringLiteral("Serviço Não Liberado Pra Inclusão quando a OS estiver definida como 'EXECUTADA' ou "
                              "'CONCLUÍDA'."),
               cmbServico);
        return;
    }
    if (t->flExigeFilial && Chave(V1.cmbPrestadora) <= 0) {
        recusa(QStringLiteral("Informa a Filial Prestadora do Serviço!"), V1.cmbPrestadora);
        return;
    }
    // A kind that may occur once is refused when it already exists, unless it is the kind this row
    // came with. Changing a row of kind 7 and keeping 7 passes even with Existe at 1, while adding
    // a new 7 is refused.
    if (t->flUnico && t->Existe > 0 && t->idServicoPrestado != idServicoPrestado) {
        recusa(QStringLiteral("Serviço Prestado Já Existente Na OS!"), cmbServico);
        return;
    }
    if (!confereExecutante(V1))
        return;
    if (t->flTraslado && !confereTraslado(V1))
        return;
    if (t->flExigeDataHora && !confereDatas(V1))
        return;
    // Kinds that change the order's status wait until the instalments cover the total: a total of
    // 1000 with 800 in instalments is refused, with 1000 it passes.
    if (t->flAlteraStatusOS && vlTotalOS > vlTotalParcela) {
        recusa(QStringLiteral("Existe Pendências de Lançamento de Parcelas pra OS!\nSomente Após lançar as Parcelas "
                              "pra OS pode se incluir o Cortejo"),
               cmbServico);
        return;
    }
    const bool segundo = chkSegundoVeiculo->isChecked() && idServicoPrestadoOS == 0;
    if (segundo) {
        if (t->flExigeFilial && Chave(V2.cmbPrestadora) <= 0) {
            recusa(QStringLiteral("Informa a Filial Prestadora do Serviço!"), V2.cmbPrestadora);
            return;
        }
        if (!confereExecutante(V2))
            return;
        if (t->flTraslado) {
            if (!confereTraslado(V2))
                return;
            // Dereferencing is valid here because confereTraslado has accepted both vehicles, and
            // it ends with the date check.
            const QDateTime inicio1 = *dataHora(V1.EdtDtInicioVeiculo, V1.EdtHrInicioVeiculo);
            const QDateTime fim1 = *dataHora(V1.EdtDtFimVeiculo, V1.EdtHrFimVeiculo);
            const QDateTime inicio2 = *dataHora(V2.EdtDtInicioVeiculo, V2.EdtHrInicioVeiculo);
            const QDateTime fim2 = *dataHora(V2.EdtDtFimVeiculo, V2.EdtHrFimVeiculo);
            if (inicio2 <= inicio1) {
                recusa(QStringLiteral("A Data Inicio do segundo Veiculo Não pode ser Menor que a data/hora Inicio do "
                                      "primeiro veiculo!"),
                       V2.EdtDtInicioVeiculo);
                return;
            }
            // The second vehicle must start strictly after the first has finished. If the first
            // runs from 08:00 to 10:00, a start at 10:00 is refused and 10:01 passes. The test
            // before this one just gives a more specific message when the start is not even after
            // the first one's start.
            if (inicio2 <= fim1) {
                recusa(QStringLiteral("A Data Inicio do segundo Veiculo Não pode ser Menor que a data/hora fim do "
                                      "primeiro veiculo!"),
                       V2.EdtDtInicioVeiculo);
                return;
            }
            if (inicio2 > fim2) {
                recusa(kMensagemOrdem, V2.EdtDtFimVeiculo);
                return;
            }
            if (Chave(V1.cmbVeiculo) == Chave(V2.cmbVeiculo)) {
                recusa(QStringLiteral("Foi definido que haverá um segundo Veíclo, Porém foi marcado o mesmo Veiculo!"),
                       V2.cmbVeiculo);
                return;
            }
            if (fim2 > Local->DataServidor().addSecs(72 * 3600)) {
                recusa(kMensagemFuturo, V2.EdtDtFimVeiculo);
                return;
            }
        }
        if (t->flExigeDataHora && !confereDatas(V2))
            return;
    }
    // A vehicle picked under an earlier kind stays selected when the combo is closed, hence the
    // isEnabled test. A clash is a question and not a refusal: answering yes carries on.
    if (V1.cmbVeiculo->isEnabled() && Chave(V1.cmbVeiculo) > 0) {
        const std::optional<QDateTime> inicio = dataHora(V1.EdtDtInicioVeiculo, V1.EdtHrInicioVeiculo);
        const std::optional<QDateTime> fim = dataHora(V1.EdtDtFimVeiculo, V1.EdtHrFimVeiculo);
        if (inicio && fim &&
            ServicosDoVeiculoNoPeriodo(DM->ADOConnection1, Chave(V1.cmbVeiculo), *inicio, *fim, idServicoPrestadoOS) >
                0 &&
            Local->MSG_SIM_NAO(QStringLiteral("Esse veículo já está associado a outra O.S. Deseja continuar?")) !=
                mrYes)
            return;
    }
    if (t->flDiaria) {
        // Read again from the combo because cmbExecutanteClick records a person just when the user
        // picks one, not when the row's executor was preselected.
        idPessoaDiaria = Chave(V1.cmbExecutante);
        TfrmEscolherServicoDiaria escolha(this);
        escolha.MontaServicos(idOS, 0);
        if (escolha.exec() != mrOk) {
            Local->MSG_OK(QStringLiteral("Nenhum serviço foi marcado para substituição."), false);
            return;
        }
        const QList<TfrmEscolherServicoDiaria::Marcado> marcados = escolha.Marcados();
        // Of the ticked services, those done by the same person as the daily service are kept,
        // leaving out the row being changed. The keys are collected from last to first: with
        // person 5 and ticks 11 (career 5), 12 (career 8) and 13 (career 5), Substituidos becomes
        // 13, 11.
        for (auto m = marcados.crbegin(); m != marcados.crend(); ++m)
            if (m->idCarreiraExecutante > 0 && m->idCarreiraExecutante == idPessoaDiaria &&
                m->chave != idServicoPrestadoOS)
                Substituidos << m->chave;
    }
    if (!calculaPremios(V1, vlComissaoExecutante, vlComissaoAjudante))
        return;
    if (segundo && !calculaPremios(V2, vlComissaoExecutanteSegundoVeiculo, vlComissaoAjudanteSegundoVeiculo))
        return;
    // Servico(1) takes the branch from this member, so it is settled here before the dialog
    // closes.
    idfilialPrestadora = t->flExigeFilial ? Chave(V1.cmbPrestadora) : Local->idFilialUsuario;
    setModalResult(mrOk);
}

// Assembles the record from the controls and the stored commissions, so it is meant to be read
// after mrOk. The value 2 selects the second vehicle and any other value the first. The second
// gets key 0, since it has no row of its own yet, and missing or invalid dates become a null
// QDateTime.
ServicoPrestado TfrmEscolherServicoPrestado::Servico(int veiculo) const
{
    const Veiculo& v = veiculo == 2 ? V2 : V1;
    const TipoServicoPrestado* t = Tipo();
    ServicoPrestado s;
    s.idServicoPrestadoOS = veiculo == 2 ? 0 : idServicoPrestadoOS;
    s.idOS = idOS;
    if (t) {
        s.idServicoPrestado = t->idServicoPrestado;
        s.flTraslado = t->flTraslado;
        s.flExigeDataHora = t->flExigeDataHora;
        s.vlCusto = t->vlCusto;
    }
    // The second vehicle's branch follows the first's rule: the one chosen when the kind asks
    // for it, else the user's.
    s.idFilialPrestadora =
        veiculo == 2 ? (t && t->flExigeFilial ? Chave(V2.cmbPrestadora) : Local->idFilialUsuario) : idfilialPrestadora;
    // A hidden combo yields 0, matching calculaPremios, so a leftover selection is not recorded as
    // the executor.
    s.idCarreiraExecutante = !v.cmbExecutante->isHidden() ? Chave(v.cmbExecutante) : 0;
    s.idCarreiraAjudante = Chave(v.cmbAjudante);
    s.nmExecutante = v.edtExecutante->text().trimmed();
    s.idVeiculo = Chave(v.cmbVeiculo);
    s.dsDe = v.edtTrasladoDe->text().trimmed();
    s.dsPara = v.edtTrasladoPara->text().trimmed();
    s.km = v.edtKmTraslado->Valor();
    s.inicio = dataHora(v.EdtDtInicioVeiculo, v.EdtHrInicioVeiculo).value_or(QDateTime());
    s.fim = dataHora(v.EdtDtFimVeiculo, v.EdtHrFimVeiculo).value_or(QDateTime());
    s.vlComissaoExecutante = veiculo == 2 ? vlComissaoExecutanteSegundoVeiculo : vlComissaoExecutante;
    s.vlComissaoAjudante = veiculo == 2 ? vlComissaoAjudanteSegundoVeiculo : vlComissaoAjudante;
    return s;
}

bool TfrmEscolherServicoPrestado::FormKeyDown(QKeyEvent* event)
{
    // Escape closes with mrCancel, as the cancel button does; other keys go to the base class.
    if (event->key() == Qt::Key_Escape) {
        setModalResult(mrCancel);
        return true;
    }
    return TfrmSimples::FormKeyDown(event);
}

} // namespace exq::service_orders
