/*
 * Lists the services performed for the host's current sale, adds up their kilometres and lets the
 * user add, change or delete one. The rows read from the database stay in linhas_ in the same
 * order as the list's lines, and that shared order is how a selected line leads back to its
 * record. Each of the three button handlers checks its precondition, asks the user, hands the
 * change and its history text to the sales layer in one call, and then reloads through
 * MontaServicos. A database error is shown and ends the handler before the reload, so the list
 * stays as it was.
 */
#include "sales/screens/ServicosPrestadosVendaAba.h"

#include "core/Local.h"
#include "core/NumericEdits.h"
#include "core/services/MaskedEdit.h"
#include "core/services/RightsServices.h"
#include "core/uClasses.h"
#include "core/uDM.h"
#include "core/widgets/QueryCombo.h"
#include "platform/db/DbError.h"
#include "sales/screens/ControlesVenda.h"
#include "sales/screens/ufrmEscolherServicoPrestadoVenda.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace exq::sales::controles;

namespace {

// The constant exists for its initializer: it registers the three rights with their readable names
// during static initialization, before any page is built. The keys are the same constants the
// constructor puts on the buttons, so a right's name and its button stay tied together.
const bool registradoServicosPrestadosVendaAba = [] {
    const QString venda = QStringLiteral("Venda de Componentes: ");
    exq::direitos::RegistraOperacao(ServicosPrestadosVendaAba::kDireitoIncluirServico,
                                    venda + QStringLiteral("Incluir Serviço"));
    exq::direitos::RegistraOperacao(ServicosPrestadosVendaAba::kDireitoAlterarServico,
                                    venda + QStringLiteral("Alterar Serviço"));
    exq::direitos::RegistraOperacao(ServicosPrestadosVendaAba::kDireitoExcluirServico,
                                    venda + QStringLiteral("Excluir Serviço"));
    return true;
}();

// An invalid date-time gives an empty string in Qt, so a service without a period leaves the
// dialog's date field empty. The same holds for hora below.
QString data(const QDateTime& d)
{
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

QString hora(const QDateTime& d)
{
    return d.toString(QStringLiteral("HH:mm"));
}

// Blank when the caller says the value was not informed, even if the date-time itself is valid; an
// invalid one is blank as well. The registration date uses the default and depends on validity
// alone.
QString dataHora(const QDateTime& d, bool informado = true)
{
    return informado && d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy HH:mm")) : QString();
}

} // namespace

// The page is the QObject parent, so this object and its group go away with the page. Nothing is
// loaded here: the list stays empty until MontaServicos is called.
ServicosPrestadosVendaAba::ServicosPrestadosVendaAba(QWidget* pagina, HostVenda& host) : QObject(pagina), host_(host)
{
    grpServicos = new QGroupBox(QStringLiteral("Serviços Prestados"), pagina);
    grpServicos->setObjectName(QStringLiteral("grpServicos"));
    auto* s = new QVBoxLayout(grpServicos);
    // MontaServicos fills the columns by number, so a caption moved or inserted here needs the
    // same change there.
    lsvServicos = ListaDeLinhas(grpServicos, "lsvServicos",
                                {QStringLiteral("Serviço"), QStringLiteral("Prestadora"), QStringLiteral("Executante"),
                                 QStringLiteral("Auxiliar"), QStringLiteral("De"), QStringLiteral("Para"),
                                 QStringLiteral("Km Tras."), QStringLiteral("Dt. Início"), QStringLiteral("Dt. Fim"),
                                 QStringLiteral("Veículo"), QStringLiteral("Usuário"), QStringLiteral("Cadastro")});
    s->addWidget(lsvServicos);
    auto* bs = new QHBoxLayout;
    btnIncluirServico = Botao(grpServicos, "btnIncluirServico", QStringLiteral("Incluir Serviço"));
    btnAlterarServico = Botao(grpServicos, "btnAlterarServico", QStringLiteral("Alterar Serviço"));
    btnExcluirServico = Botao(grpServicos, "btnExcluirServico", QStringLiteral("Excluir Serviço"));
    // Ties each button to its registered right, which is what the rights pass goes by; a button
    // without its tag would not be linked to the operation named above.
    exq::direitos::SetTag(btnIncluirServico, kDireitoIncluirServico);
    exq::direitos::SetTag(btnAlterarServico, kDireitoAlterarServico);
    exq::direitos::SetTag(btnExcluirServico, kDireitoExcluirServico);
    for (QPushButton* b : {btnIncluirServico, btnAlterarServico, btnExcluirServico})
        bs->addWidget(b);
    bs->addStretch();
    bs->addWidget(new QLabel(QStringLiteral("Km Total Traslado:"), grpServicos));
    edtKmTotalTraslado = nomeado(new TIntegerEdt(grpServicos), "edtKmTotalTraslado");
    edtKmTotalTraslado->setReadOnly(true);
    bs->addWidget(edtKmTotalTraslado);
    s->addLayout(bs);

    connect(btnIncluirServico, &QPushButton::clicked, this, [this] { btnIncluirServicoClick(); });
    connect(btnAlterarServico, &QPushButton::clicked, this, [this] { btnAlterarServicoClick(); });
    connect(btnExcluirServico, &QPushButton::clicked, this, [this] { btnExcluirServicoClick(); });
}

// Rebuilds linhas_ and the list together, so line i of the list is always linhas_[i]. Any pointer
// got earlier from Selecionada is invalid after this. Call it again whenever the host moves to
// another sale, as nothing here watches for that.
void ServicosPrestadosVendaAba::MontaServicos()
{
    lsvServicos->clear();
    // A sale still being typed has key 0: it skips the query and shows an empty list with a total
    // of 0.
    linhas_ = host_.ChaveDaVenda() > 0 ? exq::sales::ServicosPrestadosDaVenda(DM->ADOConnection1, host_.ChaveDaVenda())
                                       : std::vector<TServicoPrestadoVenda>{};
    qint64 km = 0;
    for (const TServicoPrestadoVenda& l : linhas_) {
        auto* item = new QTreeWidgetItem(lsvServicos);
        item->setText(0, l.nmServicoPrestado);
        item->setText(1, l.nmFilial);
        item->setText(2, l.nmExecutante);
        item->setText(3, l.nmAuxiliar);
        item->setText(4, l.dsDe);
        item->setText(5, l.dsPara);
        // A distance that was not informed shows as blank rather than 0. The sum below takes the
        // quantity of every line regardless, so lines of 12 and 30 km give a total of 42.
        item->setText(6, l.kmInformado ? QString::number(l.qtServicoPrestado) : QString());
        item->setTextAlignment(6, Qt::AlignRight | Qt::AlignVCenter);
        item->setText(7, dataHora(l.dtHrInicioVeiculo, l.periodoInformado));
        item->setText(8, dataHora(l.dtHrFimVeiculo, l.periodoInformado));
        item->setText(9, l.Veiculo);
        item->setText(10, l.nmLogin);
        item->setText(11, dataHora(l.dtCadastro));
        km += l.qtServicoPrestado;
    }
    edtKmTotalTraslado->setValor(static_cast<int>(km));
}

// Finds the record behind the selected line by its position. Qt can have a current item that is
// not selected, so both are required; otherwise a change could hit a line the user does not see
// highlighted. The pointer leads into linhas_ and lasts until the next MontaServicos; null means
// nothing is selected.
const TServicoPrestadoVenda* ServicosPrestadosVendaAba::Selecionada() const
{
    const QTreeWidgetItem* item = lsvServicos->currentItem();
    if (!item || !item->isSelected())
        return nullptr;
    // The cast is needed because indexOfTopLevelItem takes a non-const pointer; the item is not
    // modified.
    const int i = lsvServicos->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(item));
    return i >= 0 && std::size_t(i) < linhas_.size() ? &linhas_[std::size_t(i)] : nullptr;
}

// Built anew for each action, so the time comes from the server at the moment of saving and not
// from when the page was opened.
exq::sales::Autor ServicosPrestadosVendaAba::AutorDaAcao() const
{
    return {Local->idUsuario, Local->DataServidor()};
}

// Adds one service, or two when the dialog's second vehicle is ticked. The sale must already be
// saved, since the services are stored under its key.
void ServicosPrestadosVendaAba::btnIncluirServicoClick()
{
    if (host_.ChaveDaVenda() <= 0)
        return;
    TfrmEscolherServicoPrestadoVenda frm(host_.TelaDaVenda());
    frm.setWindowTitle(QStringLiteral("Incluir Serviço Prestado"));
    frm.nomeFilial = Local->nmFilial.toUpper();
    frm.idVenda = host_.ChaveDaVenda();
    if (frm.exec() != mrOk)
        return;
    // Tipo may return null, in which case the history line is written with an empty service name.
    const exq::service_orders::TipoServicoPrestado* t = frm.Tipo();
    const QString nome = t ? t->nmServicoPrestado : QString();
    // The services and history texts grow side by side: with the second vehicle ticked there are
    // two of each, and the second text names it. Keep the two lists the same length and in the
    // same order.
    QList<exq::sales::ServicoPrestado> servicos{frm.Servico(1)};
    QStringList historicos{QStringLiteral("INCLUSÃO DE SERVIÇO PRESTADO: ") + nome};
    if (frm.chkSegundoVeiculo->isChecked()) {
        servicos << frm.Servico(2);
        historicos << QStringLiteral("INCLUSÃO DE SERVIÇO PRESTADO - 2º VEICULO: ") + nome;
    }
    try {
        // Both services, their history and the replacements chosen in the dialog go in a single
        // call, so one error message covers them together.
        exq::sales::InsereServicosPrestadosVenda(DM->ADOConnection1, host_.ChaveDaVenda(), servicos, historicos,
                                                 frm.Substituidos, AutorDaAcao());
    } catch (const exq::db::DbError& erro) {
        Local->MSG_OK(QStringLiteral("O serviço prestado não foi gravado: ") + erro.text(), true);
        return;
    }
    MontaServicos();
}

// Loads the selected line into the dialog, then compares the values before and after to word the
// history entry.
void ServicosPrestadosVendaAba::btnAlterarServicoClick()
{
    const TServicoPrestadoVenda* selecionada = Selecionada();
    if (!selecionada) {
        Local->MSG_OK(QStringLiteral("Selecione o serviço que será alterado."), false);
        lsvServicos->setFocus();
        return;
    }
    // A copy, not the pointer: the dialog runs its own event loop, and the old values are still
    // needed after it closes, even if linhas_ has been rebuilt meanwhile.
    const TServicoPrestadoVenda antes = *selecionada;
    TfrmEscolherServicoPrestadoVenda frm(host_.TelaDaVenda());
    frm.setWindowTitle(QStringLiteral("Alterar Serviço Prestado "));
    frm.V1.edtTrasladoDe->setText(antes.dsDe);
    frm.V1.edtTrasladoPara->setText(antes.dsPara);
    frm.V1.edtKmTraslado->setValor(antes.qtServicoPrestado);
    // The stored keys are handed over before the three Monta calls and cmbServicoChange run, so
    // the dialog already holds the line's keys when it fills itself.
    frm.idServicoPrestadoVenda = antes.idServicoPrestadoVenda;
    frm.idVenda = antes.idVenda;
    frm.idFilialPrestadora = antes.idFilialPrestadora;
    frm.idExecutante = antes.idCarreiraExecutante;
    frm.idAjudante = antes.idCarreiraAjudante;
    frm.idServicoPrestado = antes.idServicoPrestado;
    frm.idVeiculo = antes.idVeiculo;
    frm.V1.EdtDtInicioVeiculo->setTexto(data(antes.dtHrInicioVeiculo));
    frm.V1.EdtHrInicioVeiculo->setTexto(hora(antes.dtHrInicioVeiculo));
    frm.V1.EdtDtFimVeiculo->setTexto(data(antes.dtHrFimVeiculo));
    frm.V1.EdtHrFimVeiculo->setTexto(hora(antes.dtHrFimVeiculo));
    frm.V1.edtExecutante->setText(antes.nmExecutante);
    frm.MontaFilialPrestadora();
    frm.MontaServico();
    frm.MontaVeiculo();
    // As when a kind is chosen: a transfer's origin and a typed executor are asked again.
    frm.cmbServicoChange();
    if (frm.exec() != mrOk)
        return;
    exq::sales::ServicoPrestado depois = frm.Servico(1);
    // The zeroed-commission flag is carried over from the stored line instead of being taken from
    // the dialog; without this line the update would not keep it.
    depois.flComissaoZerada = antes.flComissaoZerada;
    // The old values are put into the same type the dialog returns, so that ItensAlterados can
    // compare like with like. A new editable field has to be copied here too, or it would be
    // compared against its default value.
    exq::sales::ServicoPrestado anterior;
    anterior.idServicoPrestado = antes.idServicoPrestado;
    anterior.idFilialPrestadora = antes.idFilialPrestadora;
    anterior.idCarreiraExecutante = antes.idCarreiraExecutante;
    anterior.idCarreiraAjudante = antes.idCarreiraAjudante;
    anterior.idVeiculo = antes.idVeiculo;
    anterior.inicio = antes.dtHrInicioVeiculo;
    anterior.fim = antes.dtHrFimVeiculo;
    anterior.dsDe = antes.dsDe;
    anterior.dsPara = antes.dsPara;
    anterior.km = antes.qtServicoPrestado;
    const QString alterados = exq::service_orders::ItensAlterados(anterior, depois);
    try {
        exq::sales::AlteraServicoPrestadoVenda(DM->ADOConnection1, antes.idVenda, depois,
                                               QStringLiteral("ALTERAÇÃO DE SERVIÇO PRESTADO: ") + alterados,
                                               frm.Substituidos, AutorDaAcao());
    } catch (const exq::db::DbError& erro) {
        Local->MSG_OK(QStringLiteral("O serviço prestado não foi alterado: ") + erro.text(), true);
        return;
    }
    MontaServicos();
}

// Deletes after an explicit yes; any other answer leaves the service alone. The keys and the name
// for the history are read from the selected record before MontaServicos replaces linhas_.
void ServicosPrestadosVendaAba::btnExcluirServicoClick()
{
    const TServicoPrestadoVenda* selecionada = Selecionada();
    if (!selecionada) {
        Local->MSG_OK(QStringLiteral("Selecione o serviço a ser excluído."), false);
        return;
    }
    if (Local->MSG_SIM_NAO(QStringLiteral("Deseja realmente excluir este serviço prestado?")) != mrYes)
        return;
    try {
        exq::sales::ExcluiServicoPrestadoVenda(
            DM->ADOConnection1, selecionada->idVenda, selecionada->idServicoPrestadoVenda,
            QStringLiteral("EXCLUSÃO DO SERVIÇO PRESTADO: ") + selecionada->nmServicoPrestado, AutorDaAcao());
    } catch (const exq::db::DbError& erro) {
        Local->MSG_OK(QStringLiteral("O serviço prestado não foi excluído: ") + erro.text(), true);
        return;
    }
    MontaServicos();
}
