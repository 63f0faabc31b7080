/*
 * Maintains which room an order's wake occupies, on top of the stored-procedure screen TfrmCad_SP.
 * This class supplies the list's SQL, the procedures' parameters, the checks before saving and the
 * copy of a row into the fields; the base class drives the operations. Two keys live outside the
 * widgets: ChaveID identifies the occupation, and idOS the chosen order, for which edtOS is merely
 * the display. Code that changes idOS by a choice or a loaded row therefore calls MontaOS to
 * refresh that text.
 */
#include "ceremonial/screens/ufrmSalaOS.h"

#include "ceremonial/SalasVelorio.h"
#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/frames/BuscaTexto.h"
#include "core/frames/LookupOpener.h"
#include "core/services/MaskedEdit.h"
#include "core/services/TextServices.h"
#include "core/uDM.h"
#include "platform/db/Query.h"
#include "platform/db/SqlValue.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Rows of the list outside a search.
constexpr int kLinhasDaListaSalaOS = 100;

// A date typed as dd/mm/yyyy; invalid otherwise.
QDate dataDigitadaSalaOS(const QString& texto)
{
    // The format wants two digits for day and month, and a day that does not exist, such as 31/02,
    // also gives an invalid date.
    return QDate::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy"));
}

} // namespace

TfrmSalaOS::TfrmSalaOS(QWidget* parent) : TfrmCad_SP(parent)
{
    using namespace exq::salas;
    setObjectName(QStringLiteral("frmSalaOS"));
    setWindowTitle(QStringLiteral("Sala / OS"));
    setProcedimentos(QString::fromLatin1(kSPIfunSalaOS), QString::fromLatin1(kSPUfunSalaOS),
                     QString::fromLatin1(kSPDfunSalaOS));
    // The items follow the enum Busca, against which MontaQry, BtnLocalizaClick and
    // cmbLocalizaPorChange compare the current index.
    cmbLocalizaPor->addItems({QStringLiteral("Sala"), QStringLiteral("OS"), QStringLiteral("Data do Velório")});
    connect(cmbLocalizaPor, &QComboBox::currentIndexChanged, this, [this] { cmbLocalizaPorChange(); });

    auto* layout = new QVBoxLayout(tbsDados);
    auto* grade = new QGridLayout;
    cbbSala = new QComboBox(tbsDados);
    cbbSala->setObjectName(QStringLiteral("cbbSala"));
    edtOS = new QLineEdit(tbsDados);
    edtOS->setObjectName(QStringLiteral("edtOS"));
    // Typing is refused because the value saved is idOS, not this text; the order is chosen
    // through btnOS.
    edtOS->setReadOnly(true);
    btnOS = new QToolButton(tbsDados);
    btnOS->setObjectName(QStringLiteral("btnOS"));
    btnOS->setText(QStringLiteral("..."));
    medtData = new exq::MaskedEdit(exq::MaskedEdit::Tipo::Data, tbsDados);
    medtData->setObjectName(QStringLiteral("medtData"));
    edtDtDesocupada = new exq::MaskedEdit(exq::MaskedEdit::Tipo::Data, tbsDados);
    edtDtDesocupada->setObjectName(QStringLiteral("edtDtDesocupada"));
    grade->addWidget(new QLabel(QStringLiteral("Filial - Nº Sala - Descrição da Sala"), tbsDados), 0, 0, 1, 2);
    grade->addWidget(cbbSala, 1, 0, 1, 2);
    grade->addWidget(new QLabel(QStringLiteral("OS"), tbsDados), 2, 0, 1, 2);
    grade->addWidget(edtOS, 3, 0, 1, 2);
    grade->addWidget(new QLabel(QStringLiteral("Data do Velório"), tbsDados), 4, 0);
    grade->addWidget(medtData, 5, 0);
    grade->addWidget(new QLabel(QStringLiteral("Data de Desocupação"), tbsDados), 4, 1);
    grade->addWidget(edtDtDesocupada, 5, 1);
    layout->addLayout(grade);
    layout->addStretch(1);
    connect(btnOS, &QToolButton::clicked, this, [this] { btnOSClick(); });
}

void TfrmSalaOS::FormShow()
{
    TfrmCad_SP::FormShow();
    Local->BtnEdit(edtOS, btnOS);
    medtData->setTexto(Local->dtServidor.date().toString(QStringLiteral("dd/MM/yyyy")));
    // SetFields finds a row's room among these items, so a room looked up before they are loaded
    // would not be found.
    MontaSala();
}

void TfrmSalaOS::MontaSala()
{
    // Concatenating a Null in SQL makes the whole text Null, hence the COALESCE: room 3 of branch
    // "Centro" without a description reads "Centro - 3 - " instead of vanishing from view. The
    // inner join leaves out rooms whose branch does not exist.
    Local->MontaCbb(QStringLiteral("-- SELECIONE UMA SALA --"), QStringLiteral("idSala"), QStringLiteral("dsItem"),
                    cbbSala,
                    QStringLiteral("SELECT S.idSala, F.nmFilial || ' - ' || CAST(S.nnSala AS VARCHAR(11)) || ' - ' || "
                                   "TRIM(COALESCE(S.dsSala, '')) AS dsItem "
                                   "FROM funSala S JOIN tbgFilial F ON F.idFilial = S.idFilial "
                                   "ORDER BY F.nmFilial, S.nnSala, S.idSala"));
}

void TfrmSalaOS::btnOSClick()
{
    // An empty result means nothing was chosen, and the order already on the screen is kept.
    const std::optional<int> chave =
        exq::frames::AbreConsulta(QStringLiteral("TfrmCadOS"), {}, {.posicao = exq::frames::PosicaoDaConsulta(this)});
    if (!chave)
        return;
    idOS = *chave;
    MontaOS();
    edtOS->setFocus();
}

void TfrmSalaOS::MontaOS()
{
    // The left join keeps orders that name no deceased: order 1234 then shows as "1234 - ".
    exq::db::Query q(DM->ADOConnection1,
                     QStringLiteral("SELECT OS.cdOS, P.nmPessoa FROM funOS OS "
                                    "LEFT JOIN tbgPessoa P ON P.idPessoa = OS.idPessoaFalecida WHERE OS.idOS = :os"),
                     {{QStringLiteral(":os"), idOS}});
    if (!q.next()) {
        edtOS->clear();
        return;
    }
    edtOS->setText(q.text(QStringLiteral("cdOS")) + QStringLiteral(" - ") +
                   q.text(QStringLiteral("nmPessoa")).trimmed());
}

void TfrmSalaOS::cmbLocalizaPorChange()
{
    // Text typed for one criterion rarely fits another, so it is cleared before the mask changes.
    // The mask's 9s take digits, and the underscore marks the blanks.
    EdtTextoLocaliza->clear();
    EdtTextoLocaliza->setInputMask(cmbLocalizaPor->currentIndex() == DataVelorio ? QStringLiteral("99/99/9999;_")
                                                                                 : QString());
}

// One statement serves three uses. Inserting, updating or filling the fields narrows it to the row
// of ChaveID; a search adds the chosen condition; otherwise the newest rows are listed up to the
// limit. The two tests are independent, so filling the fields during a search applies both
// conditions.
void TfrmSalaOS::MontaQry(bool PreencherCampos)
{
    QRY->Clear();
    QRY->Add(
        QStringLiteral("SELECT SO.idSalaOS, SO.idSala, SO.idOS, SO.dtVelorio, SO.dtDesocupada, S.nnSala, OS.cdOS"));
    // The condition that is true for each row lets those below be appended uniformly with AND.
    QRY->Add(QStringLiteral("FROM funSalaOS SO JOIN funSala S ON S.idSala = SO.idSala "
                            "JOIN funOS OS ON OS.idOS = SO.idOS WHERE 1 = 1"));
    if (Op == TOperacao::i || Op == TOperacao::u || PreencherCampos) {
        QRY->Add(QStringLiteral("AND SO.idSalaOS = :chave"));
        QRY->Bind(QStringLiteral(":chave"), ChaveID);
    }
    if (Op == TOperacao::l) {
        const QString texto = EdtTextoLocaliza->text();
        switch (cmbLocalizaPor->currentIndex()) {
        case Sala:
            // The number is compared as text, so a part of it is enough: 2 finds rooms 2, 12 and
            // 20.
            QRY->Add(
                QStringLiteral("AND ") +
                exq::frames::CondicaoContem(QStringLiteral("CAST(S.nnSala AS VARCHAR(11))"), QStringLiteral(":busca")));
            QRY->Bind(QStringLiteral(":busca"), exq::frames::PadraoContem(texto));
            break;
        case OS:
            QRY->Add(
                QStringLiteral("AND ") +
                exq::frames::CondicaoContem(QStringLiteral("CAST(OS.cdOS AS VARCHAR(11))"), QStringLiteral(":busca")));
            QRY->Bind(QStringLiteral(":busca"), exq::frames::PadraoContem(texto));
            break;
        default: {
            // The whole day: from its start to the next day's (BtnLocalizaClick lets only a date in).
            const QDate dia = dataDigitadaSalaOS(texto);
            QRY->Add(QStringLiteral("AND SO.dtVelorio >= :de AND SO.dtVelorio < :ate"));
            // The bounds are half open: a wake at 23:59 is included, one at the next midnight is
            // not.
            QRY->Bind(QStringLiteral(":de"), dia.startOfDay());
            QRY->Bind(QStringLiteral(":ate"), dia.addDays(1).startOfDay());
            break;
        }
        }
    }
    // The key breaks ties between wakes of the same date, which keeps the order stable and decides
    // which rows fall within the limit.
    QRY->Add(QStringLiteral("ORDER BY SO.dtVelorio DESC, SO.idSalaOS DESC"));
    // A search passes 0, so its matches are not held to the 100 rows of the plain list.
    QRY->Limitar(Op == TOperacao::l ? 0 : kLinhasDaListaSalaOS);
}

void TfrmSalaOS::BtnLocalizaClick()
{
    // Checked before the base class runs the search, because MontaQry would otherwise bind the
    // bounds of an invalid day.
    if (cmbLocalizaPor->currentIndex() == DataVelorio && !dataDigitadaSalaOS(EdtTextoLocaliza->text()).isValid()) {
        Local->MSG_OK(QStringLiteral("Informe uma data válida!"), false);
        EdtTextoLocaliza->setFocus();
        return;
    }
    TfrmCad_SP::BtnLocalizaClick();
}

void TfrmSalaOS::SetVisible()
{
    // The names must be those selected in MontaQry. That query also brings idSalaOS, idSala and
    // idOS, which get no column here but are read by SetFields.
    Local->AdicionaColuna(QStringLiteral("nnSala"), QStringLiteral("Nº Sala"), 60, dbg, TSemFormato);
    Local->AdicionaColuna(QStringLiteral("cdOS"), QStringLiteral("OS"), 80, dbg, TSemFormato);
    Local->AdicionaColuna(QStringLiteral("dtVelorio"), QStringLiteral("Dt. Velório"), 90, dbg, TDateColumn);
    Local->AdicionaColuna(QStringLiteral("dtDesocupada"), QStringLiteral("Dt. Desocupação"), 100, dbg, TDateColumn);
}

void TfrmSalaOS::tbtIncluiClick()
{
    TfrmCad_SP::tbtIncluiClick();
    // The base class may not have entered insertion; then the fields still belong to the current
    // row and must stay as they are.
    if (Op != TOperacao::i)
        return;
    // A new occupation names no order yet, and its wake is today's until the user says otherwise.
    idOS = 0;
    medtData->setTexto(Local->dtServidor.date().toString(QStringLiteral("dd/MM/yyyy")));
}

void TfrmSalaOS::tbtGravaClick()
{
    using namespace exq::salas;
    // Tells the user what is wrong and puts the focus on the field at fault. Each check returns
    // through it, so the first fault found ends the save and the later ones are not reported.
    const auto recusa = [](QWidget* campo, const char* mensagem) {
        Local->MSG_OK(QString::fromUtf8(mensagem), false);
        campo->setFocus();
    };
    // Without a chosen room the combo's key is not positive, so zero and negative keys are refused
    // alike.
    if (Local->CbbChave(cbbSala) <= 0)
        return recusa(cbbSala, kInformeSala);
    if (idOS <= 0)
        return recusa(edtOS, kInformeOS);
    if (!exq::text::ValidaData(medtData->Texto(), true))
        return recusa(medtData, kInformeData);
    if (!edtDtDesocupada->Valido())
        return recusa(edtDtDesocupada, "A data de desocupação digitada é inválida!");
    // Reached only after all four checks, so the procedures are not run for a refused form.
    TfrmCad_SP::tbtGravaClick();
}

// Shared by insert and update, so both send the same four values; SetUpdate adds the row's key.
void TfrmSalaOS::Parametros(exq::db::StoredProc& sp) const
{
    sp.setParam(QStringLiteral("@idSala"), std::max(0, Local->CbbChave(cbbSala)));
    sp.setParam(QStringLiteral("@idOS"), idOS);
    sp.setParam(QStringLiteral("@dtVelorio"), medtData->Valor());
    // An edit holding no digit stores Null.
    sp.setParam(QStringLiteral("@dtDesocupada"), edtDtDesocupada->Valor());
}

void TfrmSalaOS::SetInsert()
{
    Parametros(*SPI);
}

void TfrmSalaOS::SetUpdate()
{
    Parametros(*SPU);
    SPU->setParam(QStringLiteral("@idSalaOS"), ChaveID);
}

void TfrmSalaOS::SetDelete()
{
    SPD->setParam(QStringLiteral("@idSalaOS"), ChaveID);
}

void TfrmSalaOS::SetKey()
{
    // The insert procedure hands the new key back as an output, so this is valid only after SPI
    // has run. MontaQry can then find the new row by ChaveID.
    ChaveID = SPI->output(QStringLiteral("@idSalaOS")).toInt();
}

void TfrmSalaOS::SetFields()
{
    if (!QRY->Active() || QRY->IsEmpty()) {
        // With no row to show, the order of an earlier row must not linger, or a later save could
        // pass the idOS check with it.
        idOS = 0;
        return;
    }
    ChaveID = QRY->FieldByName(QStringLiteral("idSalaOS")).toInt();
    cbbSala->setCurrentIndex(Local->RetornaIndexComboBox(cbbSala, QRY->FieldByName(QStringLiteral("idSala")).toInt()));
    idOS = QRY->FieldByName(QStringLiteral("idOS")).toInt();
    medtData->setValor(exq::db::asDate(QRY->FieldByName(QStringLiteral("dtVelorio"))));
    const QDate desocupada = exq::db::asDate(QRY->FieldByName(QStringLiteral("dtDesocupada")));
    // A room not yet vacated has a Null date, passed as an empty value rather than as an invalid
    // date.
    edtDtDesocupada->setValor(desocupada.isValid() ? QVariant(desocupada) : QVariant());
    // Comes after idOS is set, since MontaOS queries by it.
    MontaOS();
}

void TfrmSalaOS::Foco()
{
    cbbSala->setFocus();
}

EXQ_REGISTER_SCREEN(TfrmSalaOS)
