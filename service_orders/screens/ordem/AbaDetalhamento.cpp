/*
 * Builds the tab that lists the services performed for an order and lets the user include, change
 * or delete them. Showing the page reads the rows into linhas_ and mirrors them in lvlTraslado,
 * where each item carries the index of its row. The change and delete buttons go from the selected
 * item back to that row, hand the work with a history text and an author to the database
 * functions, then rebuild the list. A DbError is shown to the user and leaves the list as it was.
 * The tracking button works on the rows already loaded and puts a link on the clipboard.
 */
#include "service_orders/screens/ordem/AbaDetalhamento.h"

#include "core/Local.h"
#include "core/NumericEdits.h"
#include "core/services/RightsServices.h"
#include "core/services/ServidorWeb.h"
#include "core/uClasses.h"
#include "core/uDM.h"
#include "platform/db/DbError.h"
#include "service_orders/AreaDoCliente.h"
#include "service_orders/Public.h"
#include "service_orders/screens/dialogos/ufrmEscolherServicoPrestado.h"
#include "service_orders/screens/ordem/ControlesOS.h"
#include "service_orders/screens/ordem/HostOS.h"
#include "service_orders/screens/ordem/ObsDetalhamentoOS.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QTreeWidget>

namespace exq::service_orders {

using namespace controles;

namespace {

// The customer web area (the same address as the wake's QR code) shows a vehicle's route to
// the family; empty: the group's web server. An address without a scheme is taken as https.
const QString kAreaDoCliente = QLatin1String(exq::service_orders::kAreaDoClienteEndereco);

// Runs during static initialisation, so the three rights are registered before any tab is built.
// The variable exists to trigger the call; its value is not read.
const bool registradoAbaDetalhamento = [] {
    const QString os = QStringLiteral("Ordens de Serviço: ");
    exq::direitos::RegistraOperacao(AbaDetalhamento::kDireitoIncluirServico, os + QStringLiteral("Incluir Serviço"));
    exq::direitos::RegistraOperacao(AbaDetalhamento::kDireitoAlterarServico, os + QStringLiteral("Alterar Serviço"));
    exq::direitos::RegistraOperacao(AbaDetalhamento::kDireitoExcluirServico, os + QStringLiteral("Excluir Serviço"));
    return true;
}();

// A right of 0 means the button gets no tag, as with btnLinkRastreamento; a nonzero one is
// attached through SetTag.
QPushButton* botao(QWidget* pagina, const char* nome, const QString& legenda, qint64 direito)
{
    QPushButton* b = Botao(pagina, nome, legenda);
    if (direito)
        exq::direitos::SetTag(b, direito);
    return b;
}

// An invalid date gives empty text, so a service without a start or end leaves the dialog's field
// blank. With hora() it splits one value in two: 5 March 2024 14:30 becomes "05/03/2024" and
// "14:30".
QString data(const QDateTime& d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString hora(const QDateTime& d)
{
    return d.isValid() ? d.toString(QStringLiteral("HH:mm")) : QString();
}

QString dataHora(const QDateTime& d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy HH:mm")) : QString();
}

// The configured address wins and the web server's is the fallback. Trailing slashes go because
// the caller appends a path that starts with one. The scheme is added last and only to a nonempty
// address, so an empty result still means "not configured": "servidor/" becomes "servidor" and
// then gets https, while an address that already has "://" keeps its own scheme.
QString enderecoAreaDoCliente()
{
    QString endereco = Local->Implantacao ? Local->Implantacao->text(kAreaDoCliente).trimmed() : QString();
    if (endereco.isEmpty())
        endereco = EnderecoServidorWeb(*Local);
    while (endereco.endsWith(u'/'))
        endereco.chop(1);
    if (!endereco.isEmpty() && !endereco.contains(QStringLiteral("://")))
        endereco.prepend(QStringLiteral("https://"));
    return endereco;
}

} // namespace

AbaDetalhamento::AbaDetalhamento(QWidget* pagina, HostOS& host, const TEstadoOS& estado) : AbaOS(pagina, host, estado)
{
    auto* grade = new QGridLayout(pagina);
    int linha = 0;
    lblFilialPrestadora = Rotulo(pagina, "lblFilialPrestadora", QStringLiteral("Filial Prestadora: "));
    grade->addWidget(lblFilialPrestadora, linha++, 0, 1, 2);
    lvlTraslado = SelecionaPrimeiraAoEntrar(
        ListaDeLinhas(pagina, "lvlTraslado",
                      {QStringLiteral("Serviço"), QStringLiteral("Prestadora"), QStringLiteral("Executante"),
                       QStringLiteral("Auxiliar"), QStringLiteral("De"), QStringLiteral("Para"),
                       QStringLiteral("Km Tras."), QStringLiteral("Dt. Início"), QStringLiteral("Dt. Fim"),
                       QStringLiteral("Veículo"), QStringLiteral("Usuário"), QStringLiteral("Cadastro")}));
    grade->addWidget(lvlTraslado, linha++, 0, 1, 2);
    txtTransladoKgTotal1 = Edit(pagina, "txtTransladoKgTotal1", 0, true);
    // Caption and field share a grid row, so linha advances only with the second widget.
    grade->addWidget(new QLabel(QStringLiteral("Km Total Traslado"), pagina), linha, 0);
    grade->addWidget(txtTransladoKgTotal1, linha++, 1);
    btnIncluirServico = botao(pagina, "btnIncluirServico", QStringLiteral("Incluir Serviço"), kDireitoIncluirServico);
    grade->addWidget(btnIncluirServico, linha++, 0, 1, 2);
    btnAlterarServico = botao(pagina, "btnAlterarServico", QStringLiteral("Alterar Serviço"), kDireitoAlterarServico);
    grade->addWidget(btnAlterarServico, linha++, 0, 1, 2);
    btnExcluirServico = botao(pagina, "btnExcluirServico", QStringLiteral("Excluir Serviço"), kDireitoExcluirServico);
    grade->addWidget(btnExcluirServico, linha++, 0, 1, 2);
    btnLinkRastreamento = botao(pagina, "btnLinkRastreamento", QStringLiteral("Link Rastreamento"), 0);
    grade->addWidget(btnLinkRastreamento, linha++, 0, 1, 2);
    auto* nota =
        new QLabel(QStringLiteral("A OS mudará para Status de EXECUTADA após 24 horas quando houver incluso os "
                                  "serviços  de Cortejo , Assistência de Velório e o anexo de Certidão."),
                   pagina);
    nota->setWordWrap(true);
    grade->addWidget(nota, linha++, 0, 1, 2);
    // Must exist before the event filter is installed, since tbsDetalhamentoShow() uses it without
    // a null test.
    Observacoes = new ObsDetalhamentoOS(pagina, host, estado);
    grade->addWidget(Observacoes->Painel(), linha++, 0, 1, 2);
    // linha now points past the last used row; giving that empty row the stretch keeps the
    // controls packed at the top.
    grade->setRowStretch(linha, 1);
    // The page is a separate widget, so its Show event reaches this object only through a filter.
    pagina->installEventFilter(this);

    connect(btnIncluirServico, &QPushButton::clicked, this, [this] { btnIncluirServicoClick(); });
    connect(btnAlterarServico, &QPushButton::clicked, this, [this] { btnAlterarServicoClick(); });
    connect(btnExcluirServico, &QPushButton::clicked, this, [this] { btnExcluirServicoClick(); });
    connect(btnLinkRastreamento, &QPushButton::clicked, this, [this] { btnRastreamentoDeTransladoClick(); });
    connect(lvlTraslado, &QTreeWidget::itemDoubleClicked, this, [this] { lvlTrasladoDblClick(); });
}

// Reads the services alone; the observations are rebuilt when the page is shown.
void AbaDetalhamento::Monta()
{
    MontaServicosPrestados();
}

// Rows and items are emptied together because the items hold indexes into linhas_. The total
// becomes blank here, while a rebuild without rows writes "0".
void AbaDetalhamento::PreparaInclusao()
{
    linhas_.clear();
    lvlTraslado->clear();
    txtTransladoKgTotal1->clear();
}

// Reacts to the page's Show but does not consume it: the event still goes to the base class, whose
// answer is returned.
bool AbaDetalhamento::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == Pagina() && evento->type() == QEvent::Show)
        tbsDetalhamentoShow();
    return AbaOS::eventFilter(objeto, evento);
}

void AbaDetalhamento::tbsDetalhamentoShow()
{
    MontaServicosPrestados();
    Observacoes->MontaObsDetalhamento();
}

// The operation is ignored because the total is computed by MontaServicosPrestados() and stays
// disabled in each mode.
void AbaDetalhamento::Habilita(TOperacao)
{
    txtTransladoKgTotal1->setEnabled(false);
}

// Replaces linhas_ and the items together, which drops the selection and invalidates any pointer
// obtained from Selecionada(). An order id of 0 or less queries nothing and gives an empty list
// with a total of 0.
void AbaDetalhamento::MontaServicosPrestados()
{
    lvlTraslado->clear();
    linhas_ =
        Host.idOS() > 0 ? ServicosPrestadosDaOS(DM->ADOConnection1, Host.idOS()) : std::vector<LinhaServicoPrestado>{};
    qint64 km = 0;
    for (std::size_t i = 0; i < linhas_.size(); ++i) {
        const LinhaServicoPrestado& l = linhas_[i];
        auto* item = new QTreeWidgetItem(lvlTraslado);
        item->setText(0, l.nmServicoPrestado);
        item->setText(1, l.nmFilial);
        item->setText(2, l.Executante);
        item->setText(3, l.Auxiliar);
        item->setText(4, l.dsDe);
        item->setText(5, l.dsPara);
        // A missing distance shows as blank, not 0, yet adds 0 to the total: rows of 12, none and
        // 30 give 42.
        item->setText(6, l.qtServicoPrestado ? QString::number(*l.qtServicoPrestado) : QString());
        item->setText(7, dataHora(l.inicio));
        item->setText(8, dataHora(l.fim));
        item->setText(9, l.Veiculo);
        item->setText(10, l.nmLogin);
        item->setText(11, dataHora(l.dtCadastro));
        // Ties the item to its row in linhas_; Selecionada() depends on this index.
        item->setData(0, Qt::UserRole, static_cast<int>(i));
        km += l.qtServicoPrestado.value_or(0);
    }
    txtTransladoKgTotal1->setText(QString::number(km));
}

// Returns null when nothing is selected or the index is out of range. The pointer goes into
// linhas_, so it is good only until the next rebuild.
const LinhaServicoPrestado* AbaDetalhamento::Selecionada() const
{
    const QTreeWidgetItem* item = lvlTraslado->currentItem();
    // Qt keeps the current item apart from the selection, so an item can be current without being
    // selected; both are required.
    if (!item || !item->isSelected())
        return nullptr;
    const int i = item->data(0, Qt::UserRole).toInt();
    return i >= 0 && std::size_t(i) < linhas_.size() ? &linhas_[std::size_t(i)] : nullptr;
}

// Built anew for each write, pairing the logged user with the host's time at that moment.
Autor AbaDetalhamento::AutorDaAcao() const
{
    return {Local->idUsuario, Host.Agora()};
}

// The name follows the order's idFilialCadastro, not the idFilialPrestadora held by the individual
// service rows.
void AbaDetalhamento::MostraFilialPrestadora()
{
    const QString nome = DM->ADOConnection1
                             .scalar(QStringLiteral("SELECT F.nmFilial FROM funOS O JOIN tbgFilial F "
                                                    "ON F.idFilial = O.idFilialCadastro WHERE O.idOS = :os"),
                                     {{":os", Host.idOS()}})
                             .toString()
                             .trimmed();
    lblFilialPrestadora->setText(QStringLiteral("Filial Prestadora: ") + nome);
}

// Needs an order that already has an id. One confirmed dialog yields one service, or two when the
// second vehicle is ticked, written in a single call.
void AbaDetalhamento::btnIncluirServicoClick()
{
    if (Host.idOS() <= 0)
        return;
    TfrmEscolherServicoPrestado frm(Host.Tela());
    frm.setWindowTitle(QStringLiteral("Incluir Serviço Prestado"));
    frm.nomeFilial = Local->nmFilial.toUpper();
    frm.idOS = Host.idOS();
    frm.idStatusOS = E.Ordem.idStatusOS;
    if (frm.exec() != mrOk)
        return;
    // Tipo() may be null; the history then carries an empty name.
    const TipoServicoPrestado* t = frm.Tipo();
    const QString nome = t ? t->nmServicoPrestado : QString();
    // servicos and historicos run in parallel: the text at an index belongs to the service at the
    // same index. With the second vehicle ticked both hold 2 entries, so anything added to one
    // must be added to the other.
    QList<ServicoPrestado> servicos{frm.Servico(1)};
    QStringList historicos{QStringLiteral("INCLUSÃO DE SERVIÇO PRESTADO: ") + nome};
    if (frm.chkSegundoVeiculo->isChecked()) {
        servicos << frm.Servico(2);
        historicos << QStringLiteral("INCLUSÃO DE SERVIÇO PRESTADO - 2º VEICULO: ") + nome;
    }
    try {
        InsereServicosPrestados(DM->ADOConnection1, servicos, historicos, frm.Substituidos, AutorDaAcao());
    } catch (const db::DbError& erro) {
        Local->MSG_OK(QStringLiteral("O serviço prestado não foi gravado: ") + erro.text(), true);
        return;
    }
    MostraFilialPrestadora();
    MontaServicosPrestados();
}

// Also reached by double click. The concluded status is tested before the selection, so in a
// concluded order the user gets that message whether or not a row is selected.
void AbaDetalhamento::btnAlterarServicoClick()
{
    if (E.Ordem.idStatusOS == kOSConcluida) {
        Local->MSG_OK(QStringLiteral(" Não é possível Alterar Serviço Prestado quando a OS estiver definida como "
                                     "'CONCLUÍDA'. "),
                      false);
        return;
    }
    const LinhaServicoPrestado* selecionada = Selecionada();
    if (!selecionada) {
        Local->MSG_OK(QStringLiteral("Selecione um Serviço"), false);
        lvlTraslado->setFocus();
        return;
    }
    // A copy, not the pointer: the values from before the edit are needed after the dialog closes,
    // and a rebuild of linhas_ while it runs would leave a pointer dangling.
    const LinhaServicoPrestado antes = *selecionada;
    TfrmEscolherServicoPrestado frm(Host.Tela());
    frm.setWindowTitle(QStringLiteral("Alterar Serviço Prestado "));
    frm.idStatusOS = E.Ordem.idStatusOS;
    frm.idOS = antes.idOS;
    frm.idServicoPrestadoOS = antes.idServicoPrestadoOS;
    frm.idServicoPrestado = antes.idServicoPrestado;
    frm.idfilialPrestadora = antes.idFilialPrestadora;
    frm.idExecutante = antes.idCarreiraExecutante;
    frm.idAjudante = antes.idCarreiraAjudante;
    frm.idVeiculo = antes.idVeiculo;
    frm.V1.edtTrasladoDe->setText(antes.dsDe);
    frm.V1.edtTrasladoPara->setText(antes.dsPara);
    // A missing distance enters the dialog as 0. The old side of the comparison below uses 0 as
    // well, so both start from the same number.
    frm.V1.edtKmTraslado->setValor(antes.qtServicoPrestado.value_or(0));
    frm.V1.EdtDtInicioVeiculo->setTexto(data(antes.inicio));
    frm.V1.EdtHrInicioVeiculo->setTexto(hora(antes.inicio));
    frm.V1.EdtDtFimVeiculo->setTexto(data(antes.fim));
    frm.V1.EdtHrFimVeiculo->setTexto(hora(antes.fim));
    // The name is filled in only for an executor without an id; when idCarreiraExecutante is above
    // 0 the id passed above identifies the person and the text stays empty.
    frm.V1.edtExecutante->setText(antes.idCarreiraExecutante > 0 ? QString() : antes.nmExecutante);
    if (frm.exec() != mrOk)
        return;
    ServicoPrestado depois = frm.Servico(1);
    // The stored flag overrides whatever the dialog returned, so editing a service does not alter
    // it.
    depois.flComissaoZerada = antes.flComissaoZerada;
    // The old row recast as a ServicoPrestado, the type ItensAlterados() compares. Its result goes
    // into the history text, so a field added to the comparison must be filled here too.
    ServicoPrestado anterior;
    anterior.idServicoPrestado = antes.idServicoPrestado;
    anterior.idFilialPrestadora = antes.idFilialPrestadora;
    anterior.idCarreiraExecutante = antes.idCarreiraExecutante;
    anterior.idCarreiraAjudante = antes.idCarreiraAjudante;
    anterior.idVeiculo = antes.idVeiculo;
    anterior.inicio = antes.inicio;
    anterior.fim = antes.fim;
    anterior.dsDe = antes.dsDe;
    anterior.dsPara = antes.dsPara;
    anterior.km = antes.qtServicoPrestado.value_or(0);
    const QString alterados = ItensAlterados(anterior, depois);
    try {
        AlteraServicoPrestado(DM->ADOConnection1, depois, QStringLiteral("ALTERAÇÃO DE SERVIÇO PRESTADO: ") + alterados,
                              frm.Substituidos, AutorDaAcao());
    } catch (const db::DbError& erro) {
        Local->MSG_OK(QStringLiteral("O serviço prestado não foi alterado: ") + erro.text(), true);
        return;
    }
    MontaServicosPrestados();
    MostraFilialPrestadora();
}

// Needs a selected row and an explicit yes; any other answer leaves the service in place.
void AbaDetalhamento::btnExcluirServicoClick()
{
    const LinhaServicoPrestado* selecionada = Selecionada();
    if (!selecionada) {
        Local->MSG_OK(QStringLiteral("Selecione um Serviço Antes de Excluir."), false);
        return;
    }
    if (Local->MSG_SIM_NAO(QStringLiteral("Deseja realmente excluir este Serviço Prestado?")) != mrYes)
        return;
    try {
        // The service's name goes into the history text, so the record tells what was removed.
        ExcluiServicoPrestado(DM->ADOConnection1, selecionada->idOS, selecionada->idServicoPrestadoOS,
                              QStringLiteral("EXCLUSÃO DO SERVIÇO PRESTADO: ") + selecionada->nmServicoPrestado,
                              AutorDaAcao());
    } catch (const db::DbError& erro) {
        Local->MSG_OK(QStringLiteral("O serviço prestado não foi excluído: ") + erro.text(), true);
        return;
    }
    MontaServicosPrestados();
}

// A double click does not pass through the button, so the button's enabled state is checked here
// before the same action is run.
void AbaDetalhamento::lvlTrasladoDblClick()
{
    if (!btnAlterarServico->isEnabled()) {
        Local->MSG_OK(QStringLiteral("Sem Permissão Para Alterar!"), true);
        return;
    }
    btnAlterarServicoClick();
}

// The checks go from the rows to the address, and each failure has its own message; the clipboard
// is not touched until both have passed.
void AbaDetalhamento::btnRastreamentoDeTransladoClick()
{
    // Judges the rows as last loaded, against the host's current time, without a new query.
    if (!TemTrasladoRastreavel(linhas_, Host.Agora())) {
        Local->MSG_OK(QStringLiteral("A OS não possui os dados necessário para geração do link de acompanhamento"),
                      false);
        return;
    }
    const QString endereco = enderecoAreaDoCliente();
    if (endereco.isEmpty()) {
        Local->MSG_OK(QStringLiteral("O endereço da área do cliente não está configurado (%1 em Implantacao.ini).")
                          .arg(kAreaDoCliente),
                      true);
        return;
    }
    // The link is built with cdOS, not the internal idOS: a code of 4512 ends it in
    // "/AcompanhamentoVeiculo/4512". Trimming keeps padding out of the link.
    const QString cdOS =
        DM->ADOConnection1.scalar(QStringLiteral("SELECT cdOS FROM funOS WHERE idOS = :os"), {{":os", Host.idOS()}})
            .toString()
            .trimmed();
    QApplication::clipboard()->setText(endereco + QStringLiteral("/AcompanhamentoVeiculo/") + cdOS);
    Local->MSG_OK(QStringLiteral("Texto Copiado Para Área de Transferência!\nlembre de Avisar ao Cliente que o Link só "
                                 "estará ativo durante a execução do horário defino no serviço Prestado."),
                  false);
}

} // namespace exq::service_orders
