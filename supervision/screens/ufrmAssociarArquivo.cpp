/*
 * Asks the user which claim document an uploaded file stands for and hands the answer back through
 * the dialog result. The caller fills nmArquivo, lstDocumentos and idOS before showing it, because
 * the show event builds the list from them. Item 0 of the combo is a prompt, not a document, and
 * btnOkClick relies on that to refuse an empty choice. After an accept, GetIdDocumento and
 * GetNomeDocumento read the combo's current item.
 */
#include "supervision/screens/ufrmAssociarArquivo.h"

#include "core/Local.h"
#include "core/services/ListServices.h"
#include "platform/db/SqlValue.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

TfrmAssociarArquivo::TfrmAssociarArquivo(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmAssociarArquivo"));
    setWindowTitle(QStringLiteral("Associar Arquivo"));
    setModal(true);
    auto* grade = new QGridLayout(this);
    grade->addWidget(new QLabel(QStringLiteral("O arquivo:"), this), 0, 0);
    lblArquivo = new QLabel(this);
    lblArquivo->setObjectName(QStringLiteral("lblArquivo"));
    grade->addWidget(lblArquivo, 0, 1);
    grade->addWidget(new QLabel(QStringLiteral("É referente ao documento:"), this), 1, 0, 1, 2);
    cbbDocumentos = new QComboBox(this);
    cbbDocumentos->setObjectName(QStringLiteral("cbbDocumentos"));
    cbbDocumentos->setMinimumWidth(360);
    grade->addWidget(cbbDocumentos, 2, 0, 1, 2);
    auto* botoes = new QHBoxLayout;
    btnOk = new QPushButton(QStringLiteral("Ok"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    botoes->addStretch();
    botoes->addWidget(btnOk);
    botoes->addWidget(btnCancelar);
    grade->addLayout(botoes, 3, 0, 1, 2);
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

// A spontaneous show comes from the window system, such as restoring a minimized window. Refilling
// then would lose the choice already made, so only a show asked for by the program loads the list.
void TfrmAssociarArquivo::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    if (!evento->spontaneous())
        MontaDocumentos();
}

void TfrmAssociarArquivo::MontaDocumentos()
{
    lblArquivo->setText(nmArquivo);
    QList<int> chaves;
    // Empty parts and parts that are not whole numbers are dropped: "12, x,,15" leaves 12 and 15.
    for (const QString& parte : lstDocumentos.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int chave = parte.trimmed().toInt(&ok);
        if (ok)
            chaves << chave;
    }
    // With no usable key the query is skipped and the combo gets a single item at index 0, so "Ok"
    // stays refused and "Cancelar" is the way out.
    if (chaves.isEmpty()) {
        cbbDocumentos->clear();
        cbbDocumentos->addItem(QStringLiteral("--SEM DOCUMENTO PARA ANEXAR"), 0);
        cbbDocumentos->setCurrentIndex(0);
        return;
    }
    exq::lists::MontaCbb(
        QStringLiteral("--ESCOLHA UM DOCUMENTO"), QStringLiteral("idServicoDocumento"), QStringLiteral("nmDocumento"),
        cbbDocumentos,
        QStringLiteral("SELECT SD.idServicoDocumento, "
                       "CASE WHEN SD.flAssegurado = 1 THEN 'Segurado' ELSE 'Beneficiário' END || ' - ' || "
                       "DOC.nmDocumento AS nmDocumento "
                       "FROM cntServicoDocumento SD JOIN tbgDocumento DOC ON DOC.idDocumento = SD.idDocumento "
                       "WHERE SD.idServicoDocumento IN (:documentos) AND NOT EXISTS (SELECT 1 FROM "
                       "funDocumentoSinistro DS WHERE DS.idServicoDocumento = SD.idServicoDocumento AND DS.idOS = :os) "
                       "ORDER BY SD.flAssegurado DESC, nmDocumento"),
        {{":documentos", QVariant::fromValue(exq::db::SqlList::of(chaves))}, {":os", idOS}});
}

int TfrmAssociarArquivo::GetIdDocumento() const
{
    return cbbDocumentos->currentData().toInt();
}

QString TfrmAssociarArquivo::GetNomeDocumento() const
{
    return cbbDocumentos->currentText();
}

void TfrmAssociarArquivo::btnOkClick()
{
    // Index 0 is the prompt and -1 means no item; neither carries a document, so the dialog stays
    // open.
    if (cbbDocumentos->currentIndex() <= 0) {
        Local->MSG_OK(QStringLiteral("Selecione o Documento"), false);
        cbbDocumentos->setFocus();
        return;
    }
    accept();
}
