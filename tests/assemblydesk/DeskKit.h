#pragma once
// What the desk's window tests start from.

#include "assemblydesk/AssemblyDeskWindows.h"
#include "datalayer/Db.h"
#include "masterdata/MasterDataWindows.h"
#include "shell/Startup.h"
#include "shell/admin/AdminWindows.h"

namespace jxc::test {

// The windows the desk program has: the shell's, administration's, master data's and its own.
inline void registerDeskWindows() {
    registerShellWindows();
    registerAdminWindows();
    registerMasterDataWindows();
    registerAssemblyDeskWindows();
}

// The operator admin's default template 办公机 (MB260501010001), as a real shop's holds goods: memory
// at 200 and an empty case slot.
inline void addOfficeTemplate() {
    execSQL(
        "insert into jxc_pzmb (gl_djh,mb_name,mb_note,mb_gy,mb_mr,mb_rq,a_name,mb_hjje,mb_xsje) "
        "values ('MB260501010001','办公机','说明',1,1,'2026-05-01','admin',200,200)");
    execSQL(
        "insert into jxc_pzmbnr (gl_djh,gc_sn,g_sn,mb_dj,mb_sl,mb_zje,mb_order,bx_mc) values "
        "('MB260501010001','1000','10000001',200,1,200,0,'不保修'),"
        "('MB260501010001','1001','',0,0,0,1,'')");
}

}  // namespace jxc::test
