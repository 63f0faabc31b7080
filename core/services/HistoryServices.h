#pragma once

#include <QHash>
#include <QString>

class QWidget;

// One group of the session object's shared services: the change text of a screen between
// loading a record and saving it (GravaInformacoesAtuais, MontaDescricaoAlteracao).
// TGeral inherits every group, so screens call them as Local->Name(...).
//
// Protocol of a screen: assign its label map (control name -> label) to diHistoricoMensagem,
// call GravaInformacoesAtuais(this) once the record is in its controls, and after saving an
// existing record store MontaDescricaoAlteracao(this, true, true) in its own history table.
// Only one screen at a time can use it: recording replaces the values of the last screen.
class TGeralHistorico {
public:
    virtual ~TGeralHistorico() = default;

    // Control name -> label used in the change text; assigned by the screen.
    QHash<QString, QString> diHistoricoMensagem;
    // Control name -> value recorded after loading.
    QHash<QString, QString> diHistoricoAtual;

    // Records the current value of every watched control of `Janela`. A missing label map or a
    // name that is not a control of the window shows an error and stops; what was recorded
    // before stays.
    void GravaInformacoesAtuais(QWidget* Janela);
    // "Alterações: <label> de: <old> para: <new>. ..." over the recorded controls whose value
    // changed (exact comparison, values trimmed), or "Não foram detectadas informações
    // alteradas.". A recorded control no longer on the window throws exq::db::DbError.
    QString MontaDescricaoAlteracao(QWidget* Janela, bool De, bool Para) const;

    // A control's value as the history compares it: the trimmed text of edits, combo boxes,
    // memos and numeric edits; the selected item of a radio group; "Marcado"/"Desmarcado" for
    // a check box. Throws exq::db::DbError for a control it cannot read.
    static QString ValorDoComponente(const QWidget* componente);
};
